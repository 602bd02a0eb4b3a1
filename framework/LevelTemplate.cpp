/*
 * Fills a row from two text columns, LevelID before remark.
 */
#include "framework/LevelTemplate.h"

void LevelTemplate::Read(TemplateFieldReader& reader)
{
    LevelID = reader.Text();
    remark = reader.Text();
}
