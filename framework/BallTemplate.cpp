#include "framework/BallTemplate.h"

void BallTemplate::Read(TemplateFieldReader& reader)
{
    pic = reader.Text();
    name = reader.Text();
    lockType = reader.Integer();
    adsCount = reader.Integer();
    lockState = reader.Integer();
    cost = reader.Integer();
}
