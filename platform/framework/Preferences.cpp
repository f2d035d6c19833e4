#include "platform/framework/Preferences.h"

#include "platform/common/Log.h"

#include <QSettings>

namespace druv
{

Preferences::Preferences(const std::filesystem::path& file)
  : m_Settings(std::make_shared<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat))
{
  m_Settings->setIniCodec("UTF-8");
}

Preferences Preferences::Node(const std::string& name) const
{
  Preferences child = *this;
  child.m_Prefix += name + '/';
  return child;
}

std::string Preferences::Get(const std::string& key, const std::string& fallback) const
{
  const QVariant value = m_Settings->value(QString::fromStdString(m_Prefix + key));
  return value.isValid() ? value.toString().toStdString() : fallback;
}

bool Preferences::GetBool(const std::string& key, bool fallback) const
{
  // Any text other than the two that are written would read as true; a damaged value is no choice of the user's.
  const QString text = m_Settings->value(QString::fromStdString(m_Prefix + key)).toString();
  if (text.compare("true", Qt::CaseInsensitive) == 0)
    return true;
  if (text.compare("false", Qt::CaseInsensitive) == 0)
    return false;
  return fallback;
}

void Preferences::Put(const std::string& key, const std::string& value)
{
  m_Settings->setValue(QString::fromStdString(m_Prefix + key), QString::fromStdString(value));
}

void Preferences::PutBool(const std::string& key, bool value)
{
  m_Settings->setValue(QString::fromStdString(m_Prefix + key), value);
}

void Preferences::Flush()
{
  m_Settings->sync();
  // A damaged file leaves a format error behind, yet it is written anew all the same.
  if (m_Settings->status() == QSettings::AccessError)
    VESK_WARN << "Cannot keep the preferences in " << m_Settings->fileName().toStdString();
}

} // namespace druv
