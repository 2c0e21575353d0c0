#include "ui/app/QtProfileStore.h"

namespace {
QString Key(const std::string& section, const std::string& name)
{
    return QString::fromStdString(section) + '/' + QString::fromStdString(name);
}

// The text of a stored value. The INI reader splits an unquoted value at its
// commas, so a hand-written "," comes back as a list: join it again.
std::optional<std::string> StoredText(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(',').toStdString();
    if (!value.canConvert<QString>())
        return std::nullopt;
    return value.toString().toStdString();
}
}  // namespace

int32_t QtProfileStore::ReadInt(const std::string& section, const std::string& name, int32_t defaultValue)
{
    const std::optional<std::string> text = StoredText(settings, Key(section, name));
    if (!text)
        return defaultValue;
    return ParseProfileInt(*text).value_or(defaultValue);
}

void QtProfileStore::WriteInt(const std::string& section, const std::string& name, int32_t value)
{
    settings.setValue(Key(section, name), value);
}

std::string QtProfileStore::ReadString(const std::string& section, const std::string& name,
                                       const std::string& defaultValue)
{
    return StoredText(settings, Key(section, name)).value_or(defaultValue);
}

void QtProfileStore::WriteString(const std::string& section, const std::string& name, const std::string& value)
{
    settings.setValue(Key(section, name), QString::fromStdString(value));
}
