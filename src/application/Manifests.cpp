// The functions through which the framework's class loader finds the plug-in's classes.

#include "application/Perspectives.h"
#include "application/QveskOkapiApplication.h"
#include "application/QveskOkapiApplicationPlugin.h"
#include "application/QveskOkapiIntroPart.h"

#include <Poco/ClassLibrary.h>

// clang-format off
POCO_BEGIN_MANIFEST(druv::IBundleActivator)
  POCO_EXPORT_CLASS(QveskOkapiApplicationPlugin)
POCO_END_MANIFEST

POCO_BEGIN_NAMED_MANIFEST(druvIApplication, druv::IApplication)
  POCO_EXPORT_CLASS(QveskOkapiApplication)
POCO_END_MANIFEST

POCO_BEGIN_NAMED_MANIFEST(druvIPerspectiveFactory, druv::IPerspectiveFactory)
  POCO_EXPORT_CLASS(QveskSegmentationPerspective)
  POCO_EXPORT_CLASS(QveskVolumeVisualizationPerspective)
  POCO_EXPORT_CLASS(QveskBasicImageProcessingPerspective)
  POCO_EXPORT_CLASS(QveskDiffusionImagingPerspective)
  POCO_EXPORT_CLASS(QveskRegistrationPerspective)
  POCO_EXPORT_CLASS(QveskMeasurementPerspective)
  POCO_EXPORT_CLASS(QveskDefaultPerspective)
  POCO_EXPORT_CLASS(QveskVesseltreeSegmentationPerspective)
  POCO_EXPORT_CLASS(QveskDICOMBrowserPerspective)
POCO_END_MANIFEST

POCO_BEGIN_NAMED_MANIFEST(druvIIntroPart, druv::IIntroPart)
  POCO_EXPORT_CLASS(QveskOkapiIntroPart)
POCO_END_MANIFEST
// clang-format on
