// Reader of the crop, rotation and star marks that a photo organiser keeps in side-car files.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"

struct TPicasa_Rec {
  TRect Crop;          // fractions of width (Left, Right) and height (Top, Bottom) in 1/65535
  bool Star = false;
  int Rotate = 0;      // the digit of Picasa's rotate(n)
  bool Found = false;  // the side-car has a section for the photo
};

void ClearPicasaInfo(TPicasa_Rec& Rec);
// Compares Crop, Star and Rotate; Found is not compared.
bool SamePicasaInfo(const TPicasa_Rec& A, const TPicasa_Rec& B);
// Reads the photo's section of ".picasa.ini" (else "picasa.ini") in the photo's folder. Rec
// stays cleared when there is no side-car or no section. An unreadable side-car raises the
// platform's file error.
void ReadPicasaInfo(const String& FileName, TPicasa_Rec& Rec);
