// Settings access of the application object: the four settings calls over
// the user's profile or a file, and the load of recognition-settings files.

#include "app/main/sap_ocr_app.h"

namespace quvel::app {

std::string CSapOcrApp::GetSettingString(const std::string& /*section*/, const std::string& /*key*/,
                                         const std::string& defaultValue, const std::string& /*file*/) {
  return defaultValue;
}

int CSapOcrApp::GetSettingInt(const std::string& /*section*/, const std::string& /*key*/, int defaultValue,
                              const std::string& /*file*/) {
  return defaultValue;
}

void CSapOcrApp::WriteSettingString(const std::string& /*section*/, const std::string& /*key*/,
                                    const std::string& /*value*/, const std::string& /*file*/) {}

int CSapOcrApp::WriteSettingInt(const std::string& /*section*/, const std::string& /*key*/, int /*value*/,
                                const std::string& /*file*/) {
  return 0;
}

void CSapOcrApp::LoadSettingsFile(const std::string& /*name*/) {}

void CSapOcrApp::LoadSettingsFileFromPath(const std::string& /*path*/) {}

}  // namespace quvel::app
