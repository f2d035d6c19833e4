#pragma once

// The nine arrangements of the window. "plugin.xml" gives each its id and its name.

#include "platform/framework/PageLayout.h"

/// The welcome perspective, which has no views: the window shows only the intro.
class QveskDefaultPerspective : public druv::IPerspectiveFactory
{
public:
  static constexpr char kId[] = "org.vesk.okapi.perspectives.welcome";

  void CreateInitialLayout(druv::IPageLayout&) override {}
};

class QveskSegmentationPerspective : public druv::IPerspectiveFactory
{
public:
  void CreateInitialLayout(druv::IPageLayout& layout) override;
};

class QveskVolumeVisualizationPerspective : public druv::IPerspectiveFactory
{
public:
  void CreateInitialLayout(druv::IPageLayout& layout) override;
};

class QveskBasicImageProcessingPerspective : public druv::IPerspectiveFactory
{
public:
  static constexpr char kId[] = "org.vesk.okapi.perspectives.basicimageprocessing";

  void CreateInitialLayout(druv::IPageLayout& layout) override;
};

class QveskMeasurementPerspective : public druv::IPerspectiveFactory
{
public:
  void CreateInitialLayout(druv::IPageLayout& layout) override;
};

class QveskVesseltreeSegmentationPerspective : public druv::IPerspectiveFactory
{
public:
  void CreateInitialLayout(druv::IPageLayout& layout) override;
};

class QveskDICOMBrowserPerspective : public druv::IPerspectiveFactory
{
public:
  void CreateInitialLayout(druv::IPageLayout& layout) override;
};

class QveskDiffusionImagingPerspective : public druv::IPerspectiveFactory
{
public:
  void CreateInitialLayout(druv::IPageLayout& layout) override;
};

class QveskRegistrationPerspective : public druv::IPerspectiveFactory
{
public:
  void CreateInitialLayout(druv::IPageLayout& layout) override;
};
