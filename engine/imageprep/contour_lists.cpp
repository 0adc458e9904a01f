/*
 * Binds the shared list templates to contours and their points, pairing each node type with its
 * own free routine, so that single deletion and freeing a whole list release a node alike.
 */
#include "engine/imageprep/contours.h"

#include "records/record_lists.h"

using namespace dorvane;

Contour* appendContour(Contour** list) { return listAppendNew(list, NoInit{}, NoInit{}); }

Contour* deleteContour(Contour* contour) { return listFreeNode(contour, freeContour); }

void freeContourList(Contour** list) { listFreeAll(list, freeContour); }

ContourPoint* appendContourPoint(ContourPoint** chain) { return listAppendNew(chain, NoInit{}, NoInit{}); }

ContourPoint* deleteContourPoint(ContourPoint* point) { return listFreeNode(point, freeContourPoint); }

void freeContourPointList(ContourPoint** chain) { listFreeAll(chain, freeContourPoint); }
