#pragma once

#include "platform/data/Operation.h"

namespace vesk
{

// What VesselTreeData does with a VesselTreeOperation, always in time step 0.
inline constexpr OperationType OpTOGGLEVESSEL = 703;
inline constexpr OperationType OpSELECTVESSEL = 705;
inline constexpr OperationType OpDESELECTVESSELS = 805; ///< ignores the id

class VesselTreeOperation : public Operation
{
public:
  VesselTreeOperation(OperationType type, int vesselId) : Operation(type), m_VesselId(vesselId) {}

  int GetVesselId() const { return m_VesselId; }
  void SetVesselId(int id) { m_VesselId = id; }

private:
  int m_VesselId;
};

} // namespace vesk
