#pragma once
// The settings properties that live in the main frame's settings alone, as
// data: where each is kept, which values a write accepts and how a read
// gives the value back; and the 24 numbered frame options (one reader, one
// writer). No windows here; the properties that reach the application or
// the frame's services are coded by the automation object itself.

#include <optional>

#include "app/main/automation_property_list.h"

namespace quvel::app {

struct Settings;

// The numbered frame options 1..24 (9 is kept but no property uses it);
// 0 for another number.
int readFrameOption(const Settings& settings, int option);
// Stores `value` by the option's rule; false when the value was ignored.
bool writeFrameOption(Settings& settings, int option, int value);

// The properties coded here.
bool isSettingsTableProperty(AutomationProperty property);
// The property's value, truncated to 16 bits; nullopt for a property not
// coded here.
std::optional<int> readSettingProperty(const Settings& settings, AutomationProperty property);
// False when the value was ignored or the property is not coded here.
bool writeSettingProperty(Settings& settings, AutomationProperty property, int value);

}  // namespace quvel::app
