// The item texts of every wavelab menu, numbered from 1; a menu shows a run of them.
// F6h and F7h read as right and left arrows, F4h and F2h as the brackets of the mirrored array.
#pragma once

#include <array>
#include <string>

#include "pc/cp866.h"

namespace wavelab {

using pc::operator""_cp866;

inline constexpr int kMenuTextCount = 33;

// MenuTexts[0] is unused so that item numbers index it directly.
inline const std::array<std::string, kMenuTextCount + 1> MenuTexts = {
    "",
    "Ввод сигнала с АЦП"_cp866.str(),
    "Временная форма звукового сигнала"_cp866.str(),
    "Частотная форма звукового сигнала "_cp866.str(),
    "Манипуляции со звуковыми файлами"_cp866.str(),
    "Синтез спектра волновой таблицы"_cp866.str(),
    "Временная форма волновой таблицы "_cp866.str(),
    "Транспортировка волновой таблицы "_cp866.str(),
    "Таблица параметров для синтеза"_cp866.str(),
    "Синтез звукового сигнала"_cp866.str(),
    "Меню пользователя"_cp866.str(),
    "X....Y"_cp866.str(),
    "X+Y ЎX"_cp866.str(),
    "M ўЎ M"_cp866.str(),
    "M  Ў M"_cp866.str(),
    "M := 0"_cp866.str(),
    "M=(-M)"_cp866.str(),
    "ўЇMЄЎ "_cp866.str(),
    "Вывод списка параметров таблиц"_cp866.str(),
    "Установка параметров"_cp866.str(),
    "Чтение списка параметров с диска"_cp866.str(),
    "Запись списка параметров на диск"_cp866.str(),
    "Синтез гармонического сигнала"_cp866.str(),
    "Эволюция спектра звука во времени"_cp866.str(),
    "<Резерв>"_cp866.str(),
    "<Резерв>"_cp866.str(),
    "<Резерв>"_cp866.str(),
    "<Резерв>"_cp866.str(),
    "<Резерв>"_cp866.str(),
    "<Резерв>"_cp866.str(),
    "<Резерв>"_cp866.str(),
    "<Резерв>"_cp866.str(),
    "<Резерв>"_cp866.str(),
    "<Резерв>"_cp866.str(),
};

}  // namespace wavelab
