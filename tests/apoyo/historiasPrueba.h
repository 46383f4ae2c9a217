// Copia de todas las historias de un modelo, para comprobar que lo guardado no cambia.
#pragma once

#include "modeloPlanta.h"

#include <gtest/gtest.h>

#include <vector>

struct copiaHistorias {
    std::vector<int> tiempos;
    std::vector<double> caudalInfluente, qrec, qpurg;
    // En el orden de historiasMatriz.
    std::vector<std::vector<matriz>> matrices;
    // Reparto de los enlaces: una entrada por ejecución que lo cambia.
    std::vector<int> inicioReparto;
    std::vector<matriz> repartoEnlaces;
    enum {
        estados,
        our,
        efluente,
        dqoSslm,
        dqoSslmEfluente,
        dqoSslmInfluente,
        influente,
        caudales,
        fraccionSalida,
        fraccCaudalFangos,
        sequedad
    };

    explicit copiaHistorias(const modeloPlanta& m)
        : tiempos(m.historiaTiempos), caudalInfluente(m.historiaCaudalInfluente),
          qrec(m.historiaQrec), qpurg(m.historiaQpurg), matrices(historiasMatriz(m)),
          inicioReparto(m.historiaInicioReparto), repartoEnlaces(m.historiaRepartoEnlaces) {}
    static std::vector<std::vector<matriz>> historiasMatriz(const modeloPlanta& m) {
        return {m.historiaEstados,         m.historiaOUR,
                m.historiaEfluente,        m.historiaDqoSslm,
                m.historiaDqoSslmEfluente, m.historiaDqoSslmInfluente,
                m.historiaInfluente,       m.historiaCaudales,
                m.historiaFraccionSalida,  m.historiaFraccCaudalFangos,
                m.historiaSequedad};
    }
    // Las primeras entradas de m son, bit a bit, las copiadas.
    void esperarPrefijo(const modeloPlanta& m) const {
        const std::size_t k = tiempos.size();
        ASSERT_GE(m.historiaTiempos.size(), k);
        auto prefijo = [k](const auto& v) { return std::vector(v.begin(), v.begin() + k); };
        EXPECT_EQ(prefijo(m.historiaTiempos), tiempos);
        EXPECT_EQ(prefijo(m.historiaCaudalInfluente), caudalInfluente);
        EXPECT_EQ(prefijo(m.historiaQrec), qrec);
        EXPECT_EQ(prefijo(m.historiaQpurg), qpurg);
        const auto ahora = historiasMatriz(m);
        for (std::size_t h = 0; h < matrices.size(); ++h)
            for (std::size_t i = 0; i < k; ++i)
                ASSERT_TRUE(ahora[h][i].size() == matrices[h][i].size() &&
                            ahora[h][i] == matrices[h][i])
                    << "historia " << h << " entrada " << i;
        // Cada instantánea copiada conserva el reparto de los enlaces con que se simuló.
        for (std::size_t i = 0; i < k; ++i) {
            const matriz* antes = repartoEnlacesEn(inicioReparto, repartoEnlaces, i);
            const matriz* ahora =
                repartoEnlacesEn(m.historiaInicioReparto, m.historiaRepartoEnlaces, i);
            ASSERT_EQ(antes == nullptr, ahora == nullptr) << "reparto, entrada " << i;
            if (antes) {
                ASSERT_TRUE(*antes == *ahora) << "reparto, entrada " << i;
            }
        }
    }
};
