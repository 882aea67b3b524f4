// The steps of the waveform column's zoom as exact fractions: one step in
// doubles the zoom level and halves the offset, one step out the reverse,
// so that the visible span full / level - trunc(offset) halves or doubles
// and, from the fully zoomed-out state, reaches one sample exactly.
#pragma once

class WEXA_DOUBLE;

// One step in: the level's denominator is halved when it is positive and
// even, else its numerator doubled; the offset's numerator is halved when
// it is positive and even, else its denominator doubled (an offset of 0
// stays). A numerator or denominator that would pass the range of an int is
// left and false returned, with nothing changed.
bool wexa_zoom_in_step(WEXA_DOUBLE* level, WEXA_DOUBLE* offset);
// One step out: the level's numerator is halved when it is positive and
// even, else its denominator doubled; the offset's denominator is halved
// when it is positive and even, else its numerator doubled.
bool wexa_zoom_out_step(WEXA_DOUBLE* level, WEXA_DOUBLE* offset);

// The zoom that shows exactly the samples from s1 to s2 (either order) of
// a column whose full span is `full`: n samples from `first`; the level is
// the largest power of two not above full / n (1 when n exceeds full), the
// offset full / level - n.
void wexa_zoom_to_samples(int s1, int s2, int full, int* first, WEXA_DOUBLE* level, WEXA_DOUBLE* offset);
