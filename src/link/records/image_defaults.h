#pragma once
// The factory defaults of the parameter image. They are stored nowhere else:
// these routines write them into any image. Nothing is cleared first: words
// and bits no routine writes keep what the image held.
#include "link/records/drive_image.h"

// Runs the section routines below in this order, then sets the end marker.
// `live` is the image the drive-owned words are taken from (normally image 0).
void init_all_defaults(_Dati_Drive& image, const _Dati_Drive& live = drive_image[image_live]);

void init_drive_options(_Dati_Drive& image);   // w0..w22, w160, w161, w494
void init_drive_service(_Dati_Drive& image, const _Dati_Drive& live = drive_image[image_live]); // w518..w535
void init_speed_torque(_Dati_Drive& image);    // w23..w45
void init_positioning(_Dati_Drive& image);     // w46..w158
void init_electric_axis(_Dati_Drive& image);   // w159, w162..w171
void init_field_bus(_Dati_Drive& image);       // w536..w544
void init_motor(_Dati_Motor& record);          // the 15 motor words
void init_pos_var(_Dati_Drive& image);         // w187..w192
void init_cam(_Dati_Drive& image);             // w193..w493
void init_brake_emerg(_Dati_Drive& image);     // w495..w509
