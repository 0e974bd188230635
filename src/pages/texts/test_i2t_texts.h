#pragma once
// Texts of the I2t test, shared by its page and the printed list.
#include "widgets/text4.h"

namespace test_i2t_texts {
inline constexpr Text4 test_title = {"Test I2t", "I2t Test", "I2t Test", "I2t Test"};
inline constexpr Text4 high_current = {"Corrente Alta", "High Current", "Courant Haute-Intensité", "Yüksek Akım"};
inline constexpr Text4 high_time = {"Tempo Corrente Alta", "High Current Time", "Temps Courant Haute-Intensité",
                                    "Yüksek Akım Zamanı"};
inline constexpr Text4 low_current = {"Corrente Bassa", "Low Current", "Courant Faible", "Düşük Akım"};
inline constexpr Text4 low_time = {"Tempo Corrente Bassa", "Low Current Time", "Temps Courant Faible",
                                   "Düşük Akım Zamanı"};
} // namespace test_i2t_texts
