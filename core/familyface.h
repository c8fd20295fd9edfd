#ifndef QUILLARY_FAMILYFACE_H
#define QUILLARY_FAMILYFACE_H

#include <QString>

namespace quillary {

// One face of a family as fontconfig recorded it: which file holds it and the style facts that
// choose a family's regular face, without opening the file.
struct FamilyFace
{
    QString file;
    // fontconfig's index: the face in a collection in the low 16 bits, a variable font's named
    // instance (counted from 1) in the high bits.
    int index = 0;
    QString style;
    int weight = -1;  // FC_WEIGHT (80 regular, 200 bold); -1 when fontconfig gives a range
    int slant = 0;    // FC_SLANT (0 roman)
    int width = 100;  // FC_WIDTH (100 normal); 100 when fontconfig gives a range
    bool variable = false;   // the variable font as a whole (FC_VARIABLE), not a named instance
    bool monospaced = false; // FC_SPACING mono or charcell

    int faceIndex() const { return index & 0xFFFF; }
    int instance() const { return index >> 16; }
};

} // namespace quillary

#endif // QUILLARY_FAMILYFACE_H
