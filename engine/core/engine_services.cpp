// The engine's service table and the stand-ins of the services whose parts
// are not in the library.

#include "engine/core/engine_services.h"

#include "records/engine_results.h"
#include "records/keisen.h"

namespace {

int noUserfldChars(Fld*, CPICT_INFO*, KeisenLists*) { return 0; }
KeisenLists* noPageKeisenLists() { return nullptr; }
// Layout entry.
int noLayout(LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) { return kEngineNotRun; }
const CharKindData* noCharKindData() { return nullptr; }
// Character kinds.
int messagesOff(void*, int) { return 1; }
const char* noCharKindTitleFile() { return ""; }
int noTemplateDialog() { return 0; }
int noTemplateNamePath(char*, std::size_t, const char*, int) { return 0; }
// Recognition dispatch and field recognition: the message box.
int messageTextOff(const char*) { return 1; }

constexpr EngineServices kPending{
    .layoutUserfldChars = noUserfldChars,
    .pageKeisenLists = noPageKeisenLists,
    // Layout entry.
    .layoutFldList = noLayout,
    .currentCharKindData = noCharKindData,
    // Character kinds.
    .showMessageId = messagesOff,
    .charKindTitleFile = noCharKindTitleFile,
    .templateDialogMode = noTemplateDialog,
    .makeTemplateNamePath = noTemplateNamePath,
    // Recognition dispatch and field recognition: the message box
    .showMessageText = messageTextOff,
};
constinit EngineServices services = kPending;

}  // namespace

EngineServices& engineServices() { return services; }

EngineServices pendingEngineServices() { return kPending; }
