/*
 * Keeps the prizes as one text, split afresh at each call.
 */
#include "framework/SpinTemplate.h"

std::vector<std::string> SpinTemplate::Values() const
{
    return engine::Split(spins, ",");
}

void SpinTemplate::Read(TemplateFieldReader& reader)
{
    spins = reader.Text();
}
