#include "vessels/tree/Vessel.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace
{

char flagText(bool flag)
{
  return flag ? 't' : 'f';
}

std::istream& skipBracket(std::istream& in)
{
  char bracket = 0;
  return in >> bracket;
}

void writeProperties(std::ostream& out, const VesselProperties& properties)
{
  out << flagText(properties.visible) << ' ' << flagText(properties.selected) << ' ' << properties.liverSegment << ' '
      << static_cast<int>(properties.vesselType) << ' ' << properties.resectionStatus << ' ';
}

void readProperties(std::istream& in, VesselProperties& properties)
{
  char visible = 0;
  char selected = 0;
  int segment = 0;
  int type = 0;
  int status = 0;
  if (in >> visible >> selected >> segment >> type >> status)
    properties = {.visible = visible == flagText(true),
                  .selected = selected == flagText(true),
                  .liverSegment = segment,
                  .resectionStatus = std::max(status, VesselProperties::kUndefinedResectionStatus),
                  .vesselType = static_cast<VesselProperties::NType>(type)};
}

} // namespace

std::ostream& operator<<(std::ostream& out, const VesselPoint& point)
{
  // No stream reads "nan" or "inf" back, so the whole tree would be lost.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) || !std::isfinite(point.diameter))
    out.setstate(std::ios::failbit);
  return out << " [ " << point.x << ' ' << point.y << ' ' << point.z << ' ' << point.diameter << " ] ";
}

std::istream& operator>>(std::istream& in, VesselPoint& point)
{
  return in >> skipBracket >> point.x >> point.y >> point.z >> point.diameter >> skipBracket;
}

std::ostream& operator<<(std::ostream& out, const ar<Vessel>& vessel)
{
  if (!vessel)
  {
    out.setstate(std::ios::failbit);
    return out;
  }
  out << " { ";
  writeProperties(out, vessel->GetProperties());
  out << "   " << vessel->GetId() << ' ' << vessel->GetConnectedId() << ' ' << vessel->GetNumberOfPoints() << ' ';
  for (const VesselPoint& point : *vessel)
    out << point;
  return out << " } ";
}

std::istream& operator>>(std::istream& in, ar<Vessel>& vessel)
{
  vessel = new Vessel;
  readProperties(in >> skipBracket, vessel->GetProperties());

  int id = 0;
  int connectedId = 0;
  int count = 0;
  if (!(in >> id >> connectedId >> count))
    return in;
  vessel->SetId(id);
  vessel->SetConnectedId(connectedId);

  for (VesselPoint point; count > 0 && in >> point; --count)
    vessel->AddPoint(point);
  return in >> skipBracket;
}
