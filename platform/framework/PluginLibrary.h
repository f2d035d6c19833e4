#pragma once

#include "platform/framework/Extensions.h"
#include "platform/framework/Plugin.h"

#include <tinyxml.h>

namespace druv
{

/// A plug-in's shared library, with the description "plugin.xml" that says which of its classes plays which part.
/// Everything here fails with an `itk::ExceptionObject`.
class PluginLibrary
{
public:
  /// Reads the description in that directory, and loads the library's four manifests.
  explicit PluginLibrary(const std::filesystem::path& bundleDirectory);
  ~PluginLibrary();

  const Bundle& GetBundle() const { return m_Bundle; }

  std::unique_ptr<IBundleActivator> CreateActivator() const;
  std::unique_ptr<IApplication> CreateApplication() const;

  /// Adds the perspectives and the intro, which can be used as long as this object lives.
  void ContributeTo(Extensions& extensions) const;

private:
  struct Manifests;

  const TiXmlElement& GetElement(const char* name) const;
  std::string GetAttribute(const TiXmlElement& element, const char* name) const;

  Bundle m_Bundle;
  TiXmlDocument m_Description;
  std::unique_ptr<Manifests> m_Manifests;
};

} // namespace druv
