#pragma once

// Letra de toda la aplicación: Liberation Sans de 8 puntos, con las mismas medidas que la letra
// de los diálogos para la que están pensados los tamaños fijos de las ventanas. Se elige por su
// nombre para que el aspecto no dependa de las letras que tenga cada máquina.
void aplicarLetraPrograma();
