// Página web del fabricante que abren los logotipos de las ventanas (la misma que muestran los
// formularios y la imagen "Acerca de").
#pragma once

inline constexpr const char* direccionFabricante = "https://www.example.com/korim";
