#pragma once
// The profile store on QSettings: user scope, native format, below the
// organisation and application names that the start-up sets.

#include "core/settings/Settings.h"

#include <QSettings>

class QtProfileStore : public ProfileStore {
public:
    // Only the user's own file: no values borrowed from the organisation's
    // file or from the system-wide folders ($XDG_CONFIG_DIRS).
    QtProfileStore() { settings.setFallbacksEnabled(false); }
    // A store on one settings file (tests).
    explicit QtProfileStore(const QString& fileName) : settings(fileName, QSettings::NativeFormat)
    {
        settings.setFallbacksEnabled(false);
    }

    int32_t readInt(const std::string& section, const std::string& name, int32_t defaultValue) override;
    void writeInt(const std::string& section, const std::string& name, int32_t value) override;
    std::string readString(const std::string& section, const std::string& name,
                           const std::string& defaultValue) override;
    void writeString(const std::string& section, const std::string& name, const std::string& value) override;

    void flush() override { settings.sync(); }

private:
    QSettings settings;
};
