/* A cloud plug-in for the loader's tests. The build makes several from this
 * source: PLUGIN_NAME is its name, PLUGIN_USABLE what operation 10 answers,
 * PLUGIN_SEND_RESULT what operation 8 answers. PLUGIN_WITHOUT_ENTRY_POINTS
 * makes a library without MakeInstance and ReleaseInstance. What the
 * program asked is kept for the test: TestPluginReleased,
 * TestPluginLastSend. */
#include <stdio.h>
#include <string.h>

#include "app/main/quvel_plugin.h"

#define EXPORT __attribute__((visibility("default")))

#ifndef PLUGIN_WITHOUT_ENTRY_POINTS

static int released;
static char lastSend[1024];

static const char* pluginName(QuvelPlugin* self) {
  (void)self;
  return PLUGIN_NAME;
}

static int pluginSend(QuvelPlugin* self, const char* path, const char* product, int flags) {
  (void)self;
  snprintf(lastSend, sizeof lastSend, "%s|%s|%d", path, product, flags);
  return PLUGIN_SEND_RESULT;
}

static int pluginUsable(QuvelPlugin* self) {
  (void)self;
  return PLUGIN_USABLE;
}

static const QuvelPluginOps kOps = {pluginName, NULL, NULL, NULL, NULL, NULL, NULL, pluginSend, NULL, pluginUsable};
static QuvelPlugin instance = {&kOps};

EXPORT QuvelPlugin* MakeInstance(void) { return &instance; }

EXPORT void ReleaseInstance(QuvelPlugin* plugin) {
  if (plugin == &instance) ++released;
}

EXPORT int TestPluginReleased(void) { return released; }

EXPORT const char* TestPluginLastSend(void) { return lastSend; }

#else

EXPORT int TestPluginNothing(void) { return 0; }

#endif
