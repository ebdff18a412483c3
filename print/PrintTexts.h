#pragma once
#include <initializer_list>
#include <string>

#include "core/Date.h"
#include "print/PrintKit.h"

namespace rimo::print {

// 2024年 4月 1日(月): month and day two characters wide, a space before a
// single digit.
std::string Func_FormatDay(Date date);

// The birth date as the print dialogs show it: 令和2（2020）年5月20日; empty
// without a birth date.
std::string printBirthText(Date birth);

// Age at `date`, such as 1才3ヶ月; empty without a birth date.
std::string printAgeText(Date birth, Date date);

// Dose number as the month grids write it: ① to ⑩, then plain digits.
std::string circledNumber(int number);

// First and last day of the month of `date`.
Date monthStart(Date date);
Date monthEnd(Date date);

// Sets the kit's font to the first of `sizes` at which `text` is at most
// `width` wide, or the last size when none is.
void fitFontSize(PrintKit& kit, const std::string& text, int width, std::initializer_list<double> sizes);

} // namespace rimo::print
