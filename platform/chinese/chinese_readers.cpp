// The Chinese readers: "not available".

#include "platform/chinese/chinese_readers.h"

int quellinSetLanguage(int mode) { return mode == 0 ? kChineseOk : kChineseNotAvailable; }

int quellinOpenDic(const char*) { return kChineseNotAvailable; }

int quellinSetDirection(int) { return kChineseNotAvailable; }

int zanthelOpenDic() { return kChineseNotAvailable; }

int zanthelRecognizeFld(const CPICT_INFO*, Fld*) { return 0; }
