// Opciones del asignador de memoria (jemalloc) del programa, de las pruebas y de los bancos.
//
// Una ejecución larga guarda cientos de miles de instantáneas de pocos kilobytes: con páginas
// enormes transparentes el núcleo sirve esa memoria en bloques de 2 MB y casi desaparecen los
// fallos de página de la primera escritura. Una sola arena: el programa calcula en un solo hilo
// y así llena sus páginas enormes una tras otra. jemalloc lee este texto al arrancar.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,narenas:1";
}
