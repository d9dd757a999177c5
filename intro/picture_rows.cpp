/*
 * Defines the table of picture rows from the generated include.
 */
#include "intro/pictures.h"

const char* const picture_rows[PICTURE_ROWS] = {
#include "intro/picture_rows.inc"
};
