/*
 * Fills a level's row from its one integer column.
 */
#include "framework/LevelInfoTemplate.h"

void LevelInfoTemplate::Read(TemplateFieldReader& reader)
{
    ballCount = reader.Integer();
}
