#pragma once
// Cell centres from the centres and area vectors of the cells' faces: the volume-weighted
// centroids of the pyramids from each face to the average of the face centres. Cells of the same
// face count are worked out four at a time where the processor can, a cell a lane, by the scalar
// operations in the same order: a cell gets the same centre whichever way it is worked out and
// whatever it is batched with.

#include "primitives.h"

namespace Vesk
{

//- A face of a cell: its centre, its area vector and whether it points out of the cell.
struct cellFace
{
    point centre;
    vector area;
    bool out;
};

//- The centre of a cell of those n faces.
point cellCentre(const cellFace* faces, std::size_t n);

//- Takes the faces of cells one cell after another and puts each cell's centre in its place:
//  when its batch is full, or at flush().
class cellCentreBatches
{
public:
    //- The centre of cell celli goes into centres[celli].
    explicit cellCentreBatches(vector* centres) : centres_(centres) {}
    cellCentreBatches(const cellCentreBatches&) = delete;
    cellCentreBatches& operator=(const cellCentreBatches&) = delete;

    //- Room for the n faces of cell celli, in their order in the cell. The room given before
    //  is filled by now.
    cellFace* next(label celli, std::size_t n);
    //- Works out every cell given room so far; those not worked out by then are not.
    void flush();

private:
    static constexpr int nLanes = 4;
    //- The most faces of a cell worked out in a batch.
    static constexpr std::size_t maxBatchFaces = 12;

    //- Cells of size faces each, count of them so far.
    struct batch
    {
        std::size_t size = 0;
        int count = 0;
        label cells[nLanes];
        cellFace faces[nLanes][maxBatchFaces];
    };

    //- Works out the cell given room last, if it is alone, or its batch, if it filled it.
    void finishLast();
    void run(batch& b);

    vector* centres_;
    static constexpr int nOpen = 4;
    batch open_[nOpen];
    //- The batch of the cell given room last; null when that cell is alone, or there is none.
    batch* last_ = nullptr;
    label lastCell_ = -1;
    //- The room of a cell that is alone: no batch has room for it.
    List<cellFace> alone_;
};

} // namespace Vesk
