/*
 * Fills the desk list and then the ball list from one row.
 */
#include "framework/SkinStoreTemplate.h"

void SkinStoreTemplate::Read(TemplateFieldReader& reader)
{
    reader.KeyList(DesksList, Desks);
    reader.KeyList(BallsList, Balls);
}
