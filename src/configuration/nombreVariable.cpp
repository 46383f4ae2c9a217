/*
 * Returns the padded name at index v from a fixed 16-entry table, or an empty QString for any
 * other index.
 */
#include "nombreVariable.h"

QString nombreVariable(int v) {
    static const char* const nombres[16] = {
        "Ss    ", "Xs    ", "Xbh  ", "Xba  ",   "Xp    ",  "So    ", "Sno  ", "Snh  ",
        "Snd  ",  "Xnd  ",  "Salk ", "Si     ", "Xi     ", "DQO",    "SSLM ", "OUR "};
    if (v < 0 || v >= 16)
        return QString();
    return QString(nombres[v]);
}
