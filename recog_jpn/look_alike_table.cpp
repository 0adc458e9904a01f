#include "recog_jpn/look_alike_table.h"

#include "platform/alloc/alloc_array.h"
#include "platform/brennick/brennick.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

// Characters a shape classifier confuses: each group's first code is its
// key, the others its look-alikes in the order they are offered. Small and
// large kana, voiced and unvoiced kana, katakana and kanji of one shape,
// punctuation and digits of one form, and kanji that differ by a stroke.
std::array<LookAlikeGroup, kLookAlikeGroupCount> groups = {{
    {{0x8141, 0x8143, 0x8144, 0x8142}},  // 、，．。
    {{0x8142, 0x8144, 0x8143, 0x8141}},  // 。．，、
    {{0x8143, 0x8141, 0x8144, 0x8142}},  // ，、．。
    {{0x8144, 0x8143, 0x8141, 0x8142}},  // ．，、。
    {{0x824F, 0x819B, 0x826E, 0x8142}},  // ０○Ｏ。
    {{0x819B, 0x826E, 0x8142, 0x824F}},  // ○Ｏ。０
    {{0x826E, 0x8142, 0x824F, 0x819B}},  // Ｏ。０○
    {{0x8142, 0x824F, 0x819B, 0x826E}},  // 。０○Ｏ
    {{0x815B, 0x88EA, 0x817C}},          // ー一－
    {{0x88EA, 0x817C, 0x815B}},          // 一－ー
    {{0x817C, 0x815B, 0x88EA}},          // －ー一
    {{0x82AD, 0x8171, 0x8183}},          // く〈＜
    {{0x8183, 0x8171, 0x82AD}},          // ＜〈く
    {{0x8171, 0x8183, 0x82AD}},          // 〈＜く
    {{0x8172, 0x8184}},                  // 〉＞
    {{0x8184, 0x8172}},                  // ＞〉
    {{0x8178, 0x8176}},                  // 』」
    {{0x817B, 0x8F5C}},                  // ＋十
    {{0x8F5C, 0x817B}},                  // 十＋
    {{0x8181, 0x836A, 0x93F1}},          // ＝ニ二
    {{0x836A, 0x93F1, 0x8181}},          // ニ二＝
    {{0x93F1, 0x8181, 0x836A}},          // 二＝ニ
    {{0x8194, 0x88E4}},                  // ＃井
    {{0x88E4, 0x8194}},                  // 井＃
    {{0x8250, 0x828C, 0x8268}},          // １ｌＩ
    {{0x828C, 0x8268, 0x8250}},          // ｌＩ１
    {{0x8268, 0x8250, 0x828C}},          // Ｉ１ｌ
    {{0x8287, 0x8258}},                  // ｇ９
    {{0x8258, 0x8287}},                  // ９ｇ
    {{0x826F, 0x8290}},                  // Ｐｐ
    {{0x8290, 0x826F}},                  // ｐＰ
    {{0x829F, 0x82A0}},                  // ぁあ
    {{0x82A0, 0x829F}},                  // あぁ
    {{0x82A1, 0x82A2}},                  // ぃい
    {{0x82A2, 0x82A1}},                  // いぃ
    {{0x82A3, 0x82A4}},                  // ぅう
    {{0x82A4, 0x82A3}},                  // うぅ
    {{0x82A5, 0x82A6}},                  // ぇえ
    {{0x82A6, 0x82A5}},                  // えぇ
    {{0x82A7, 0x82A8}},                  // ぉお
    {{0x82A8, 0x82A7}},                  // おぉ
    {{0x82A9, 0x82AA}},                  // かが
    {{0x82AA, 0x82A9}},                  // がか
    {{0x82AB, 0x82AC, 0x82B3, 0x82B4}},  // きぎさざ
    {{0x82AC, 0x82AB, 0x82B4, 0x82B3}},  // ぎきざさ
    {{0x82AE, 0x82AD}},                  // ぐく
    {{0x82AF, 0x82B0}},                  // けげ
    {{0x82B0, 0x82AF}},                  // げけ
    {{0x82B1, 0x82B2}},                  // こご
    {{0x82B2, 0x82B1}},                  // ごこ
    {{0x82B3, 0x82B4, 0x82AB, 0x82AC}},  // さざきぎ
    {{0x82B4, 0x82B3, 0x82AC, 0x82AB}},  // ざさぎき
    {{0x82B5, 0x82B6}},                  // しじ
    {{0x82B6, 0x82B5}},                  // じし
    {{0x82B7, 0x82B8}},                  // すず
    {{0x82B8, 0x82B7}},                  // ずす
    {{0x82B9, 0x82BA}},                  // せぜ
    {{0x82BA, 0x82B9}},                  // ぜせ
    {{0x82BB, 0x82BC}},                  // そぞ
    {{0x82BC, 0x82BB}},                  // ぞそ
    {{0x82BD, 0x82BE}},                  // ただ
    {{0x82BE, 0x82BD}},                  // だた
    {{0x82BF, 0x82C0}},                  // ちぢ
    {{0x82C0, 0x82BF}},                  // ぢち
    {{0x82C1, 0x82C2, 0x82C3}},          // っつづ
    {{0x82C2, 0x82C1, 0x82C3}},          // つっづ
    {{0x82C3, 0x82C2, 0x82C1}},          // づつっ
    {{0x82C4, 0x82C5}},                  // てで
    {{0x82C5, 0x82C4}},                  // でて
    {{0x82C6, 0x82C7}},                  // とど
    {{0x82C7, 0x82C6}},                  // どと
    {{0x82CD, 0x82CE, 0x82CF}},          // はばぱ
    {{0x82CE, 0x82CF, 0x82CD}},          // ばぱは
    {{0x82CF, 0x82CE, 0x82CD}},          // ぱばは
    {{0x82D0, 0x82D1, 0x82D2}},          // ひびぴ
    {{0x82D1, 0x82D2, 0x82D0}},          // びぴひ
    {{0x82D2, 0x82D1, 0x82D0}},          // ぴびひ
    {{0x82D3, 0x82D4, 0x82D5}},          // ふぶぷ
    {{0x82D4, 0x82D5, 0x82D3}},          // ぶぷふ
    {{0x82D5, 0x82D4, 0x82D3}},          // ぷぶふ
    {{0x82D6, 0x8377, 0x82D7, 0x82D8}},  // へヘべぺ
    {{0x82D7, 0x82D8, 0x8378, 0x8379}},  // べぺベペ
    {{0x82D8, 0x82D7, 0x8378, 0x8379}},  // ぺべベペ
    {{0x82D9, 0x82DA, 0x82DB}},          // ほぼぽ
    {{0x82DA, 0x82DB, 0x82D9}},          // ぼぽほ
    {{0x82DB, 0x82DA, 0x82D9}},          // ぽぼほ
    {{0x82E1, 0x82E2}},                  // ゃや
    {{0x82E2, 0x82E1}},                  // やゃ
    {{0x82E3, 0x82E4}},                  // ゅゆ
    {{0x82E4, 0x82E3}},                  // ゆゅ
    {{0x82E5, 0x82E6}},                  // ょよ
    {{0x82E6, 0x82E5}},                  // よょ
    {{0x82EB, 0x82A4}},                  // ろう
    {{0x8340, 0x8341}},                  // ァア
    {{0x8341, 0x8340}},                  // アァ
    {{0x8342, 0x8343}},                  // ィイ
    {{0x8343, 0x8342}},                  // イィ
    {{0x8344, 0x8345}},                  // ゥウ
    {{0x8345, 0x8344}},                  // ウゥ
    {{0x8346, 0x8347, 0x8D48}},          // ェエ工
    {{0x8347, 0x8346, 0x8D48}},          // エェ工
    {{0x8D48, 0x8347, 0x8346}},          // 工エェ
    {{0x8348, 0x8349}},                  // ォオ
    {{0x8349, 0x8348}},                  // オォ
    {{0x834A, 0x97CD}},                  // カ力
    {{0x97CD, 0x834A}},                  // 力カ
    {{0x834B, 0x834A}},                  // ガカ
    {{0x834C, 0x834D}},                  // キギ
    {{0x834D, 0x834C}},                  // ギキ
    {{0x834E, 0x834F, 0x835E}},          // クグタ
    {{0x834F, 0x834E, 0x835F}},          // グクダ
    {{0x8350, 0x8351}},                  // ケゲ
    {{0x8351, 0x8350}},                  // ゲケ
    {{0x8352, 0x8353, 0x816E}},          // コゴ］
    {{0x8353, 0x8352}},                  // ゴコ
    {{0x8354, 0x8355}},                  // サザ
    {{0x8355, 0x8354}},                  // ザサ
    {{0x8356, 0x8357}},                  // シジ
    {{0x8357, 0x8356}},                  // ジシ
    {{0x8358, 0x8359}},                  // スズ
    {{0x8359, 0x8358}},                  // ズス
    {{0x835A, 0x835B}},                  // セゼ
    {{0x835B, 0x835A}},                  // ゼセ
    {{0x835C, 0x835D}},                  // ソゾ
    {{0x835D, 0x835C}},                  // ゾソ
    {{0x835E, 0x835F, 0x975B}},          // タダ夕
    {{0x835F, 0x835E, 0x975B}},          // ダタ夕
    {{0x975B, 0x835E, 0x835F}},          // 夕タダ
    {{0x8360, 0x8361}},                  // チヂ
    {{0x8361, 0x8360}},                  // ヂチ
    {{0x8362, 0x8363}},                  // ッツ
    {{0x8363, 0x8362, 0x8364}},          // ツッヅ
    {{0x8364, 0x8363}},                  // ヅツ
    {{0x8365, 0x8366}},                  // テデ
    {{0x8366, 0x8365}},                  // デテ
    {{0x8367, 0x8368, 0x966D}},          // トド卜
    {{0x8368, 0x8367}},                  // ドト
    {{0x836D, 0x815E, 0x8393}},          // ノ／ン
    {{0x836E, 0x836F, 0x8370, 0x94AA}},  // ハバパ八
    {{0x836F, 0x8370}},                  // バパ
    {{0x8370, 0x836F}},                  // パバ
    {{0x94AA, 0x836E}},                  // 八ハ
    {{0x8371, 0x8372, 0x8373}},          // ヒビピ
    {{0x8372, 0x8373}},                  // ビピ
    {{0x8373, 0x8372}},                  // ピビ
    {{0x8374, 0x8375, 0x8376}},          // フブプ
    {{0x8375, 0x8376}},                  // ブプ
    {{0x8376, 0x8375}},                  // プブ
    {{0x8377, 0x82D6, 0x8378, 0x8379}},  // ヘへベペ
    {{0x8378, 0x82D7, 0x82D8, 0x8379}},  // ベべぺペ
    {{0x8379, 0x82D7, 0x82D8, 0x8378}},  // ペべぺベ
    {{0x837A, 0x837B, 0x837C}},          // ホボポ
    {{0x837B, 0x837C}},                  // ボポ
    {{0x837C, 0x837B}},                  // ポボ
    {{0x8383, 0x8384}},                  // ャヤ
    {{0x8384, 0x8383}},                  // ヤャ
    {{0x8385, 0x8386}},                  // ュユ
    {{0x8386, 0x8385}},                  // ユュ
    {{0x8387, 0x8388}},                  // ョヨ
    {{0x8388, 0x8387}},                  // ヨョ
    {{0x838D, 0x8CFB}},                  // ロ口
    {{0x8CFB, 0x838D}},                  // 口ロ
    {{0x8393, 0x8356}},                  // ンシ
    {{0x88C5, 0x8AD4, 0x95B7}},          // 闇間聞
    {{0x8AD4, 0x96E2, 0x95B7}},          // 間問聞
    {{0x96E2, 0x8AD4, 0x95B7}},          // 問間聞
    {{0x8946, 0x8E9A}},                  // 宇字
    {{0x8E9A, 0x8946}},                  // 字宇
    {{0x8953, 0x96BE}},                  // 唄明
    {{0x8A9C, 0x918A}},                  // 栢相
    {{0x8AB3, 0x8E76}},                  // 患思
    {{0x8AB9, 0x918A}},                  // 柑相
    {{0x8ABB, 0x918A}},                  // 棺相
    {{0x8ACB, 0x9741, 0x97D6}},          // 翰輸輪
    {{0x8B90, 0x9263}},                  // 巨団
    {{0x8BA7, 0x8D91}},                  // 匡国
    {{0x8C83, 0x9FF9}},                  // 激漱
    {{0x8D65, 0x95D2}},                  // 稿編
    {{0x8DC8, 0x9776}},                  // 妻要
    {{0x8E7A, 0x8AFA}},                  // 斯期
    {{0x8FBB, 0x9569}},                  // 晶品
    {{0x8FBD, 0x918A}},                  // 梢相
    {{0x906C, 0x93FC}},                  // 人入
    {{0x93FC, 0x906C}},                  // 入人
    {{0x90EC, 0x8F42}},                  // 川州
    {{0x9163, 0x9861}},                  // 祖和
    {{0x9164, 0x918A}},                  // 租相
    {{0x92B9, 0x9387}},                  // 鳥島
    {{0x938C, 0x91A9}},                  // 東束
    {{0x91A9, 0x938C}},                  // 束東
    {{0x93AF, 0x89F1}},                  // 同回
    {{0x89F1, 0x93AF}},                  // 回同
    {{0x93FA, 0x96DA}},                  // 日目
    {{0x96DA, 0x93FA}},                  // 目日
    {{0x9492, 0x8EA9}},                  // 白自
    {{0x8EA9, 0x9492}},                  // 自白
    {{0x95DF, 0x95E2}},                  // 捕補
    {{0x95E2, 0x95DF}},                  // 補捕
    {{0x95E1, 0x9288}},                  // 甫宙
    {{0x9288, 0x95E1}},                  // 宙甫
    {{0x966D, 0x8367}},                  // 卜ト
    {{0x9684, 0x979D}},                  // 埋理
    {{0x979D, 0x9684}},                  // 理埋
    {{0x9696, 0x96A2}},                  // 末未
    {{0x96A2, 0x9696}},                  // 未末
    {{0x96C5, 0x8CB8}},                  // 滅減
    {{0x8CB8, 0x96C5}},                  // 減滅
    {{0x96D4, 0x8D6A}},                  // 網綱
    {{0x8D6A, 0x96D4}},                  // 綱網
    {{0x96EE, 0x8EB8}},                  // 矢失
    {{0x8EB8, 0x96EE}},                  // 失矢
}};

struct GroupKey {
  std::uint16_t code;
  std::uint16_t row;
};

int compareGroupKeys(const void* a, const void* b) {
  return static_cast<const GroupKey*>(a)->code > static_cast<const GroupKey*>(b)->code ? 1 : -1;
}

}  // namespace

std::span<const LookAlikeGroup, kLookAlikeGroupCount> lookAlikeGroups() { return groups; }

std::int16_t sortLookAlikeGroups() {
  alloc::AllocArray<GroupKey> keys;
  alloc::AllocArray<LookAlikeGroup> rows;
  if (!keys.allocate(groups.size()) || !rows.allocate(groups.size())) return kRcgNoMemoryLoading;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    keys[i] = {groups[i].codes[0], static_cast<std::uint16_t>(i)};
    rows[i] = groups[i];
  }
  // The common library's sort is stable: groups with the same key keep their order.
  qSort(keys.data(), static_cast<std::int32_t>(keys.size()), sizeof(GroupKey), compareGroupKeys);
  for (std::size_t i = 0; i < groups.size(); ++i) groups[i] = rows[keys[i].row];
  return kRcgOk;
}

}  // namespace quvel::kestrun
