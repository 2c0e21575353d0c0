#pragma once
// The profile store on QSettings: user scope, native format, below the
// organisation and application names that the start-up sets.

#include "core/settings/Settings.h"

#include <QSettings>

class QtProfileStore : public ProfileStore {
public:
    QtProfileStore() = default;
    // A store on one settings file (tests).
    explicit QtProfileStore(const QString& fileName) : settings(fileName, QSettings::NativeFormat) {}

    int32_t readInt(const std::string& section, const std::string& name, int32_t defaultValue) override;
    void writeInt(const std::string& section, const std::string& name, int32_t value) override;
    std::string readString(const std::string& section, const std::string& name,
                           const std::string& defaultValue) override;
    void writeString(const std::string& section, const std::string& name, const std::string& value) override;

    void flush() override { settings.sync(); }

private:
    QSettings settings;
};
