// Aviso de una planta aceptada: lo que la planta hace con el agua sin que nadie lo pida de forma
// explícita. Agua que sale sin decantar, líneas sin zonas que la llevan sin tratar al decantador
// y zonas a las que no llega nada. La planta se acepta igual (son plantas posibles); el aviso
// sólo lo dice.
#include "configuracionReac.h"
#include "dibujoEsquema.h"

#include <vector>

namespace {

QString caudalDia(double caudal) {
    return numeroCaudalEsquema(caudal * segundosDia) + " m3/día";
}

// "a", "a y b", "a, b y c".
QString enumerar(const QStringList& partes) {
    QString texto;
    for (int i = 0; i < partes.size(); ++i)
        texto += (i == 0 ? "" : i + 1 == partes.size() ? " y " : ", ") + partes[i];
    return texto;
}

// Los primeros elementos nombrados y, si no caben todos, los demás contados juntos: con más de
// `nombradas`, se nombran `nombradas` - 1 y se cuenta el resto, como en la lista de salidas;
// con 0 (o 1) no se nombra ninguno.
size_t cuantasNombrar(size_t total, size_t nombradas) {
    if (nombradas <= 1)
        return 0;
    return total > nombradas ? nombradas - 1 : total;
}

QString frasesSalidas(const std::vector<salidaPlanta>& salidas, int n, size_t nombradas) {
    if (salidas.empty())
        return QString();
    if (nombradas <= 1 && salidas.size() > 1) {
        double total = 0;
        for (const salidaPlanta& s : salidas)
            total += s.caudal;
        return QString("Sale agua sin decantar por %1 unidades (%2).")
            .arg(salidas.size())
            .arg(caudalDia(total));
    }
    const QString lista = QString::fromStdString(textoSalidas(
        salidas, n, [](double dia) { return numeroCaudalEsquema(dia).toStdString(); },
        qMax<size_t>(nombradas, 2)));
    // La forma corta, la de una barra de estado estrecha, calla la composición, como cuando
    // cuenta las unidades.
    if (nombradas <= 1)
        return "Sale agua sin decantar por " + lista + ".";
    return "Sale agua sin decantar, con la composición de su unidad, por " + lista + ".";
}

QString frasesLineas(const std::vector<lineaSinTratar>& lineas, size_t nombradas) {
    if (lineas.empty())
        return QString();
    if (lineas.size() == 1)
        return QString("La línea %1, sin zonas, lleva %2 sin tratar al decantador.")
            .arg(lineas[0].linea + 1)
            .arg(caudalDia(lineas[0].caudal));
    const size_t nombrar = cuantasNombrar(lineas.size(), nombradas);
    QStringList partes;
    double resto = 0;
    for (size_t i = 0; i < lineas.size(); ++i) {
        if (i < nombrar)
            partes << QString("la línea %1 (%2)")
                          .arg(lineas[i].linea + 1)
                          .arg(caudalDia(lineas[i].caudal));
        else
            resto += lineas[i].caudal;
    }
    if (nombrar == 0)
        return QString("%1 líneas sin zonas llevan %2 sin tratar al decantador.")
            .arg(lineas.size())
            .arg(caudalDia(resto));
    if (nombrar < lineas.size())
        partes << QString("%1 líneas más (%2)").arg(lineas.size() - nombrar).arg(caudalDia(resto));
    return "Las líneas sin zonas llevan su agua sin tratar al decantador: " + enumerar(partes) +
           ".";
}

QString frasesZonas(const std::vector<int>& zonas, size_t nombradas) {
    if (zonas.empty())
        return QString();
    const size_t nombrar = zonas.size() == 1 ? 1 : cuantasNombrar(zonas.size(), nombradas);
    if (nombrar == 0)
        return QString("%1 zonas no reciben caudal.").arg(zonas.size());
    QString texto = QString("La zona %1 no recibe caudal").arg(zonas[0]);
    for (size_t i = 1; i < nombrar; ++i)
        texto += QString(", ni la zona %1").arg(zonas[i]);
    const size_t resto = zonas.size() - nombrar;
    if (resto == 1)
        texto += ", ni otra zona";
    else if (resto > 1)
        texto += QString(", ni otras %1 zonas").arg(resto);
    return texto + ".";
}

} // namespace

QString configuracionReac::textoAvisoPlanta(const matriz& nzonasLinea, const matriz& tablaEnlaces,
                                            const matriz& caudales, int n, size_t nombradas) {
    QStringList frases;
    for (const QString& frase :
         {frasesSalidas(salidasSinDecantar(tablaEnlaces, caudales, n), n, nombradas),
          frasesLineas(lineasSinTratar(nzonasLinea, tablaEnlaces, caudales, n), nombradas),
          frasesZonas(zonasSinCaudal(caudales, n), nombradas)})
        if (!frase.isEmpty())
            frases << frase;
    if (frases.isEmpty())
        return QString();
    return "Planta aceptada. " + frases.join(' ');
}
