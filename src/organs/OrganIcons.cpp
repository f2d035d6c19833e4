#include "organs/OrganIcons.h"

namespace vesk::icons
{

#include "organs/icons/EndocardLV.xpm"
#include "organs/icons/EpicardLV.xpm"
#include "organs/icons/HeartLV.xpm"
#include "organs/icons/HeartRV.xpm"
#include "organs/icons/LeftHippocampus.xpm"
#include "organs/icons/LeftLung.xpm"
#include "organs/icons/Liver.xpm"
#include "organs/icons/Prostate.xpm"
#include "organs/icons/RightHippocampus.xpm"
#include "organs/icons/RightLung.xpm"

} // namespace vesk::icons
