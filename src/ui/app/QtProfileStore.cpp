#include "ui/app/QtProfileStore.h"

namespace {
QString key(const std::string& section, const std::string& name)
{
    return QString::fromStdString(section) + '/' + QString::fromStdString(name);
}

// The text of a stored value. The INI reader splits an unquoted value at its
// commas, so a hand-written "," comes back as a list: join it again.
std::optional<std::string> storedText(const QSettings& settings, const QString& key)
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

int32_t QtProfileStore::readInt(const std::string& section, const std::string& name, int32_t defaultValue)
{
    const std::optional<std::string> text = storedText(settings, key(section, name));
    if (!text)
        return defaultValue;
    return parseProfileInt(*text).value_or(defaultValue);
}

void QtProfileStore::writeInt(const std::string& section, const std::string& name, int32_t value)
{
    settings.setValue(key(section, name), value);
}

std::string QtProfileStore::readString(const std::string& section, const std::string& name,
                                       const std::string& defaultValue)
{
    return storedText(settings, key(section, name)).value_or(defaultValue);
}

void QtProfileStore::writeString(const std::string& section, const std::string& name, const std::string& value)
{
    settings.setValue(key(section, name), QString::fromStdString(value));
}
