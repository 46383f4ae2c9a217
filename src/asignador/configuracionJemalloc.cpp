// Opciones del asignador de memoria (jemalloc) del programa, de las pruebas y de los bancos.
//
// Una ejecución larga guarda cientos de miles de instantáneas de pocos kilobytes: con páginas
// enormes transparentes el núcleo sirve esa memoria en bloques de 2 MB y casi desaparecen los
// fallos de página de la primera escritura. jemalloc lee este texto al arrancar.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:always";
}
