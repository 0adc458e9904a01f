// The box readers of the English passes.

#include "recog_jpn/english_readers.h"

#include "platform/ferrisk/ferrisk.h"

namespace quvel::kestrun {

EnglishReaders& englishReaders() {
  static EnglishReaders readers{::recogOneBoxEnglish, ::vrecogOneBoxEnglish, ::vrecogOneBoxEnglishOwnLetters,
                                 ::recogOneBoxEnglishThinned, ::vrecogOneBoxEnglishThinned};
  return readers;
}

}  // namespace quvel::kestrun
