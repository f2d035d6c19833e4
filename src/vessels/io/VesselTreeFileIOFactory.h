#pragma once

#include "platform/io/IOAdapter.h"
#include "vessels/io/VesselTreeFileReader.h"

namespace vesk
{

/// Once registered, lets DataNodeFactory open ".ves" files.
class VesselTreeFileIOFactory
  : public ReaderFactory<VesselTreeFileReader, "VesselTreeFileIOFactory", "veskVesselTreeFileReader",
                         "VesselTreeFile IO Factory, allows the loading of vessel trees", "vesk Ves VesselTree IO">
{
public:
  using Self = VesselTreeFileIOFactory;
  using Pointer = itk::SmartPointer<Self>;
  VESK_NEW();

  static void RegisterOneFactory() { RegisterOnce(New()); }

protected:
  VesselTreeFileIOFactory() = default;
};

} // namespace vesk
