/* The contract between the program and a cloud plug-in: a shared library
 * ("*.so") in the folder "Plugins" beside the program, with two C entry
 * points. A C++ virtual table has no stable layout across compilers, so the
 * interface is a C table of ten operations that the instance's first member
 * points to. The program calls three of them: 1 (name), 8 (send) and 10
 * (usable); the others are the plug-in's own and may be null.
 *
 * Texts are UTF-8 and zero-terminated. */
#ifndef QUVEL_PLUGIN_H
#define QUVEL_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuvelPlugin QuvelPlugin;

typedef struct QuvelPluginOps {
  /* 1: the plug-in's name ("Evernote", "SugarSync", "Dropbox", "SkyDrive"). */
  const char* (*name)(QuvelPlugin* self);
  /* 2-7: not called by the program. */
  void (*op2)(void);
  void (*op3)(void);
  void (*op4)(void);
  void (*op5)(void);
  void (*op6)(void);
  void (*op7)(void);
  /* 8: sends the result file at `path` for the product `product`; `flags` is
   * 0. 0 when sent, else the plug-in's error code. */
  int (*send)(QuvelPlugin* self, const char* path, const char* product, int flags);
  /* 9: not called by the program. */
  void (*op9)(void);
  /* 10: nonzero when the plug-in can be used on this machine. */
  int (*usable)(QuvelPlugin* self);
} QuvelPluginOps;

struct QuvelPlugin {
  const QuvelPluginOps* ops;
  /* the plug-in's own data follows */
};

/* The two entry points of a plug-in library. */
typedef QuvelPlugin* (*QuvelMakeInstanceFn)(void);
typedef void (*QuvelReleaseInstanceFn)(QuvelPlugin* instance);
#define QUVEL_PLUGIN_MAKE_INSTANCE "MakeInstance"
#define QUVEL_PLUGIN_RELEASE_INSTANCE "ReleaseInstance"

#ifdef __cplusplus
}
#endif

#endif /* QUVEL_PLUGIN_H */
