/*
 * Keeps the presentation's phrases as code page 866 text converted at compile time, and hands them
 * out by number. The table order is the element order of the dictionary, because make_demovoc
 * describes phrases 0, 1, 2 and so on in turn. The views point at constants, so they stay valid
 * for the whole run.
 */
#include "data/speakdemo/demo_phrases.h"

#include <array>

#include "pc/cp866.h"

namespace demovoc {

namespace {

using pc::operator""_cp866;

constexpr auto k0 = "Коне/ц рабо/ты?"_cp866;
// Typed as it is said: the first в of the word is silent.
constexpr auto k1 = "Здра/ствуйте!"_cp866;
constexpr auto k2 = "Э/то говори/т синтеза/тор ре/чи."_cp866;
constexpr auto k3 = "Тре/тий экра/н."_cp866;
constexpr auto k4 = "Познако/мьтесь, многофункциона/льный аппара/тно програ/ммный ко/мплекс, Ли/ро фо/ника."_cp866;
constexpr auto k5 = "Пла/та универса/льного синтеза/тора подключена/ к бытово/му компью/теру Ве/рла."_cp866;
constexpr auto k6 = "Обеспе/чивается двухголо/сый музыка/льный си/нтез и си/нтез ре/чи."_cp866;
// Stress marks count towards the 80 characters of a typed line: typedLines cuts this phrase at the
// blank at index 79, so "ми/ди" begins the second line.
constexpr auto k7 =
    "Возмо/жно подключе/ние музыка/льной клавиату/ры и инструме/нтов со станда/ртным ми/ди "
    "интерфе/йсом."_cp866;
constexpr auto k8 = "Подро/бности, в руково/дстве по/льзователя."_cp866;
constexpr auto k9 = "Выполня/ется демонстрацио/нная програ/мма си/нтеза ре/чи."_cp866;
constexpr auto k10 =
    "Рече/вой сигна/л формиру/ется по фонети/ческому те/ксту, храня/щемуся в словаре/ "
    "синтеза/тора."_cp866;
constexpr auto k11 = "Сейча/с вы уви/дите три/ приме/ра фонети/ческой за/писи фра/з."_cp866;
constexpr auto k12 = "Ве/рла, в ка/ждую сове/тскую семью/!"_cp866;
// The notation lines skip this phrase's first two words by count (kSecondExampleWordsShownAbove),
// so rewording its start may change that constant.
constexpr auto k13 = "Пиши/те програ/ммы на любо/м языке/!"_cp866;
constexpr auto k14 = "Перестро/йке, да/!"_cp866;
constexpr auto k15 =
    "Янва/рь, февра/ль, ма/рт, апре/ль, ма/й, ию/нь, ию/ль, а/вгуст, сентя/брь, октя/брь, ноя/брь, "
    "дека/брь."_cp866;
constexpr auto k16 = "Понеде/льник, вто/рник, среда/, четве/рг, пя/тница, суббо/та, воскресе/нье."_cp866;

// Too few entries would still compile and leave empty phrases at the end.
constexpr std::array<std::string_view, kPhraseCount> kPhrases = {k0, k1,  k2,  k3,  k4,  k5,  k6,  k7, k8,
                                                                 k9, k10, k11, k12, k13, k14, k15, k16};

}  // namespace

// A number outside 0 to 16, negative ones included, throws std::out_of_range.
std::string_view demoPhrase(int n) { return kPhrases.at(static_cast<std::size_t>(n)); }

}  // namespace demovoc
