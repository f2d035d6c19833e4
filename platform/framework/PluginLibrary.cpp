#include "platform/framework/PluginLibrary.h"

#include "platform/common/Error.h"
#include "platform/common/Xml.h"
#include "platform/framework/PageLayout.h"

#include <Poco/ClassLoader.h>

namespace druv
{
namespace
{

constexpr char kOrigin[] = "PluginLibrary";
constexpr char kDescriptionFile[] = "plugin.xml";

/// The classes of one base that a library exports. Poco's exceptions say little in `what`, so they are translated.
template <class TBase>
class Manifest
{
public:
  Manifest(const std::filesystem::path& library, const std::string& name)
  {
    try
    {
      m_Loader.loadLibrary(library.string(), name);
    }
    catch (const Poco::Exception& error)
    {
      VESK_THROW_FROM(kOrigin, error.displayText());
    }
  }

  std::unique_ptr<TBase> Create(const std::string& className) const
  {
    if (!m_Loader.findClass(className))
      VESK_THROW_FROM(kOrigin, "The plug-in does not export the class " << className << ".");
    return std::unique_ptr<TBase>(m_Loader.create(className));
  }

private:
  Poco::ClassLoader<TBase> m_Loader;
};

} // namespace

struct PluginLibrary::Manifests
{
  explicit Manifests(const std::filesystem::path& library)
    : activators(library, ""), applications(library, "druvIApplication"),
      perspectives(library, "druvIPerspectiveFactory"), intros(library, "druvIIntroPart")
  {}

  Manifest<IBundleActivator> activators;
  Manifest<IApplication> applications;
  Manifest<IPerspectiveFactory> perspectives;
  Manifest<IIntroPart> intros;
};

PluginLibrary::PluginLibrary(const std::filesystem::path& bundleDirectory) : m_Bundle{{}, bundleDirectory}
{
  vesk::LoadXml(m_Description, bundleDirectory / kDescriptionFile);
  const TiXmlElement& root = *m_Description.RootElement();
  m_Bundle.symbolicName = GetAttribute(root, "id");
  m_Manifests = std::make_unique<Manifests>(bundleDirectory / GetAttribute(root, "library"));
}

PluginLibrary::~PluginLibrary() = default;

std::unique_ptr<IBundleActivator> PluginLibrary::CreateActivator() const
{
  return m_Manifests->activators.Create(GetAttribute(GetElement("activator"), "class"));
}

std::unique_ptr<IApplication> PluginLibrary::CreateApplication() const
{
  return m_Manifests->applications.Create(GetAttribute(GetElement("application"), "class"));
}

void PluginLibrary::ContributeTo(Extensions& extensions) const
{
  const TiXmlElement& root = *m_Description.RootElement();
  if (const TiXmlElement* intro = root.FirstChildElement("intro"))
    extensions.createIntro = [this, name = GetAttribute(*intro, "class")] { return m_Manifests->intros.Create(name); };

  for (const TiXmlElement* entry : vesk::ChildElements(root, "perspective"))
  {
    const auto create = [this, name = GetAttribute(*entry, "class")] { return m_Manifests->perspectives.Create(name); };
    extensions.perspectives.Add(
      {GetAttribute(*entry, "id"), QString::fromStdString(GetAttribute(*entry, "name")), create});
  }
}

const TiXmlElement& PluginLibrary::GetElement(const char* name) const
{
  const TiXmlElement* element = m_Description.RootElement()->FirstChildElement(name);
  if (!element)
    VESK_THROW_FROM(kOrigin, m_Bundle.directory / kDescriptionFile << " names no " << name << ".");
  return *element;
}

std::string PluginLibrary::GetAttribute(const TiXmlElement& element, const char* name) const
{
  const char* value = element.Attribute(name);
  if (!value)
    VESK_THROW_FROM(kOrigin,
                    m_Bundle.directory / kDescriptionFile << " gives no " << name << " for " << element.Value() << ".");
  return value;
}

} // namespace druv
