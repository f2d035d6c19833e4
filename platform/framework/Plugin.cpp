#include "platform/framework/Plugin.h"

#include "platform/framework/Platform.h"
#include "platform/framework/Preferences.h"

namespace druv
{

void AbstractUIPlugin::Stop()
{
  if (const auto service = GetPreferencesService())
    service->GetSystemPreferences().Flush();
}

std::shared_ptr<IPreferencesService> AbstractUIPlugin::GetPreferencesService() const
{
  return Platform::GetServiceRegistry().GetServiceById<IPreferencesService>(IPreferencesService::ID);
}

} // namespace druv
