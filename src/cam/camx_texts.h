/*
 * Holds wordings only, as constants with no logic. The position of a string inside the braces
 * selects its language, so the order has to be the same in every entry. A caller passes an entry
 * to text_in with a language number, as the grid does with its points header, or to text_now for
 * the program's current language. Being inline, the constants can be included by several source
 * files without clashing definitions.
 */
#pragma once
// The texts of the cam editor window, its grid, its curve tab and its
// messages (Italian, English, French, Turkish). The commands, tabs and scale
// texts it shares with the scope window are the scope's (oscx_texts.h).
#include "widgets/text4.h"

namespace camx_text {
inline constexpr Text4 caption{"Camma", "Cam", "Cam", "Cam"};
// The status in place of "Modified" while the copy is the image's table with
// its point count brought into range.
inline constexpr Text4 repaired{"Tab. riparata", "Table repaired", "Table réparée", "Tablo onarıldı"};
// Where the French text is the same as the English it is written out again. Leaving it out would
// move the Turkish text into the French place.
inline constexpr Text4 slave_axis{"Asse Slave", "Slave Axis", "Slave Axis", "İkincil Eksen"};
inline constexpr Text4 master_axis{"Asse Master", "Master Axis", "Master Axis", "Birincil Eksen"};
inline constexpr Text4 cursors_y{"Cursori Asse Y - F(x)", "Cursors Axis Y - F(x)", "Cursors Axis Y - F(x)",
                                 "İşaretçi Eksen Y - F(x)"};
inline constexpr Text4 cursors_x{"Cursori Asse X", "Cursors Axis X", "Cursors Axis X", "İşaretçi Eksen X"};
// One text covers both states, so the hint need not change when the points are switched on or off.
inline constexpr Text4 points_hint{"Mostra/Nascondi Punti", "Show/Hide Points", "Show/Hide Points",
                                   "Noktalar Göster/Gizle"};
// The hints and the bare words linear and cubic below are separate entries, so a new wording in
// one does not reach the other.
inline constexpr Text4 linear_hint{"Grafico Lineare", "Linear Graphic", "Linéaire Graphique", "Doğrusal Grafik"};
inline constexpr Text4 cubic_hint{"Grafico Cubico", "Cubic Graphic", "Cubic Graphique", "Küp Grafik"};
inline constexpr Text4 linear{"Lineare", "Linear", "Linear", "Doğrusal"};
inline constexpr Text4 cubic{"Cubica", "Cubic", "Cubic", "Küp"};
inline constexpr Text4 curve_tab{"Curve", "Functions", "Functions", "Fonksiyonlar"};
// These three name the points of a range in the order their indices must keep: start, intermediate
// point, end.
inline constexpr Text4 range_start{"Iniziale", "Initial", "Initial", "İlk"};
inline constexpr Text4 range_inter{"Inter.", "Inter.", "Inter.", "Dahili"};
inline constexpr Text4 range_end{"Finale", "Final", "Final", "Final"};
inline constexpr Text4 enable_curves{"Abilita Curve", "Enable Functions", "Enable Functions", "Fonksiyonlar Enable"};
inline constexpr Text4 set_curve{"Imposta", "Set", "Set", "Ayarla"};
inline constexpr Text4 options{"Opzioni", "Options", "Options", "Seçenekler"};
inline constexpr Text4 selected_colour{"Colore Punto Selezione", "Color Point Selection", "Color Point Selection",
                                       "Nokta Renk Seçimi"};
inline constexpr Text4 range_colour{"Colore Punti Intervallo", "Colore Points Range", "Colore Points Range",
                                    "Nokta Puan Aralığı"};
// The struct cam_table has the same name in the global namespace. Write camx_text::cam_table in
// full: with a using directive for this namespace, plain cam_table would be ambiguous wherever the
// struct is declared too.
inline constexpr Text4 cam_table{"Tabella Camma", "Cam Table", "Cam Table", "Cam Tablo"};
inline constexpr Text4 cam_points{"Punti Camma", "Cam Points", "Cam Points", "Cam Nokta"};
inline constexpr Text4 graph_title{"CAMMA", "CAM", "CAM", "CAM"};
inline constexpr Text4 reload_hint{"Ripristina Dati Camma", "Data Cam Reload", "Data Cam Reload",
                                   "Cam Veri Yeniden Yükle"};
inline constexpr Text4 send_hint{"Invia Dati Camma", "Data Cam Send", "Data Cam Send", "Cam Veri Gönder"};
inline constexpr Text4 index{"Indice", "Index", "Index", "İndeks"};
inline constexpr Text4 value{"Valore", "Value", "Valeur", "Değer"};
// The grid's header over the values.
inline constexpr Text4 points{"Punti", "Points", "Points", "Noktalar"};

// The curve list, by curve type.
inline constexpr Text4 curve_items[] = {{"Linea", "Line", "Line", "Sıra"},
                                        {"Coseno", "Cos", "Cos", "Cos"},
                                        {"Parabola", "Parable", "Parable", "Parable"}};

// Messages.
inline constexpr Text4 reload_question{"Ripristinare i Dati Camma?", "Do you want to reload the Cam Datas?",
                                       "Do you want to reload the Cam Datas?",
                                       "Cam verilerini yeniden yüklemek istiyormusunuz?"};
// The first sentence gives the reason and the second asks, so a yes means quitting and does not
// confirm the remark about the data.
inline constexpr Text4 quit_question{"I dati sono diversi rispeto a quelli del drive! Uscire?",
                                     "The data are different from those of the drive! Quit?",
                                     "The data are different from those of the drive! Quit?",
                                     "Veriler, sürücününkünden farklıdır! Çıkılsın mı?"};
} // namespace camx_text
