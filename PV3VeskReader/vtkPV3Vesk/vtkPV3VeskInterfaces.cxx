// The interfaces between the pieces of a decomposed case read in parallel: a point on one is
// shared by the pieces around it, each of which knows only its own cells' share of the point's
// value. The pieces exchange their partial sums through the application's multiprocess
// controller, once per data pass, and each completes its own points.

#include "vtkPV3Vesk.h"

#include <algorithm>

#include "vtkPV3VeskReader.h"
#include "reconstructedMesh.h"
#include "volPointInterpolation.h"

#include "vtkDataArraySelection.h"
#include "vtkFloatArray.h"
#include "vtkMultiProcessController.h"
#include "vtkPointData.h"
#include "vtkPolyData.h"
#include "vtkUnstructuredGrid.h"



// Every piece packs its partial sums into one message, gathers the messages of all pieces, adds to
// its own sums what the others hold at the points they share, and writes the finished values over
// those in the point arrays of the internal mesh and the patches. The grids and their point arrays
// must therefore already be in output. A piece whose conversion failed still takes part in the
// exchange, with nothing to give.
void Vesk::vtkPV3Vesk::completeInterfaces(vtkMultiBlockDataSet* output, bool failed)
{
    if (!decomposedPtr_ || nPieces_ < 2)
    {
        return;
    }
    vtkMultiProcessController* controller = vtkMultiProcessController::GetGlobalController();
    // Message p is taken as piece p's, so the exchange needs exactly one process per piece.
    if (!controller || controller->GetNumberOfProcesses() != nPieces_)
    {
        return;
    }

    const reconstructedMesh* mesh = meshPtr_ ? reconstructedMesh::of(*meshPtr_) : nullptr;
    const labelList noPoints;
    const labelList& sharedLabels = mesh && !failed ? mesh->sharedPointLabels() : noPoints;
    // A copy: the other pieces' shares are added to it, and interfaceSums_ keeps this piece's own.
    List<interfaceSums> totals = failed ? List<interfaceSums>() : interfaceSums_;

    // This piece's message, in doubles: failed, the number of shared points, their whole-case
    // labels, the number of fields, then per field its index, its component count and its sums.
    List<double> mine{double(failed), double(sharedLabels.size())};
    // Labels and counts travel as doubles, which hold whole numbers exactly up to 2^53. With two
    // shared points, one field and a sum width of 2, the message has 2 + 2 + 1 + 2 + 4 = 11
    // values; a failed piece sends the three values 1, 0, 0.
    mine.insert(mine.end(), sharedLabels.begin(), sharedLabels.end());
    mine.push_back(double(totals.size()));
    for (const interfaceSums& f : totals)
    {
        mine.push_back(f.field);
        mine.push_back(f.nComponents);
        mine.insert(mine.end(), f.sums.begin(), f.sums.end());
    }

    const int nProcs = controller->GetNumberOfProcesses();
    List<vtkIdType> lengths(nProcs);
    const vtkIdType length = vtkIdType(mine.size());
    // Both gathers are collective: a process that stayed out would leave the others waiting. The
    // lengths go first because they differ from piece to piece, and each piece needs them to place
    // the messages.
    controller->AllGather(&length, lengths.data(), 1);
    List<vtkIdType> offsets(nProcs + 1, 0);
    for (int p = 0; p < nProcs; ++p)
    {
        // Lengths 3 and 11 give offsets 0, 3 and 14, the last being the size of the whole buffer.
        offsets[p + 1] = offsets[p] + lengths[p];
    }
    List<double> all(offsets.back());
    controller->AllGatherV(mine.data(), all.data(), length, lengths.data(), offsets.data());

    // Every other piece's sums at the points this one holds too.
    const int me = controller->GetLocalProcessId();
    for (int p = 0; p < nProcs; ++p)
    {
        const double* m = all.data() + offsets[p];
        if (m[0] != 0)
        {
            caseWarning
            (
                "void Vesk::vtkPV3Vesk::Update(vtkMultiBlockDataSet*)",
                "piece " + std::to_string(p) + " failed to convert: the point values at its "
                "interfaces lack its share"
            );
        }
        // This piece's own sums are in totals from the start; adding them again would count them
        // twice.
        if (p == me)
        {
            continue;
        }
        const label nShared = label(m[1]);
        const double* labels = m + 2;
        const double* next = labels + nShared;
        const label nFields = label(*next++);
        for (label f = 0; f < nFields; ++f)
        {
            const int field = int(next[0]);
            const label nComponents = label(next[1]);
            const label width = volPointInterpolation::sumWidth(nComponents);
            const double* sums = next + 2;
            // Moves on to the next field's record before any matching, so a field this piece does
            // not have is still stepped over.
            next = sums + nShared*width;
            for (interfaceSums& total : totals)
            {
                if (total.field != field || total.nComponents != nComponents)
                {
                    continue;
                }
                for (label j = 0; j < nShared; ++j)
                {
                    const label wholeLabel = label(labels[j]);
                    // The search needs sharedLabels in ascending order. The position found is also
                    // the point's record number in total.sums, as the sums are packed in the order
                    // of the labels.
                    const auto at =
                        std::lower_bound(sharedLabels.begin(), sharedLabels.end(), wholeLabel);
                    if (at == sharedLabels.end() || *at != wholeLabel)
                    {
                        continue;
                    }
                    scalar* record = total.sums.data() + (at - sharedLabels.begin())*width;
                    for (label k = 0; k < width; ++k)
                    {
                        record[k] += sums[j*width + k];
                    }
                }
            }
        }
    }
    // Leaving is possible only now, after the exchange; a failed piece ends here.
    if (totals.empty())
    {
        return;
    }

    // The completed values go where the point arrays of the field hold these points: the
    // internal mesh's points are the mesh's, a patch's its local points.
    const labelList& sharedPoints = mesh->sharedPoints();
    vtkDataArraySelection* fieldSelection = reader_->GetVolFieldSelection();
    const polyBoundaryMesh& patches = meshPtr_->boundaryMesh();
    for (const interfaceSums& total : totals)
    {
        const char* name = fieldSelection->GetArrayName(total.field);
        const label width = volPointInterpolation::sumWidth(total.nComponents);
        List<scalar> value(total.nComponents);
        const auto complete = [&](vtkDataSet* dataset, auto meshPointOf, vtkIdType nPoints)
        {
            // A data set that is missing, or has no float point array of this name, is passed
            // over.
            vtkFloatArray* array = dataset
                ? vtkFloatArray::SafeDownCast(dataset->GetPointData()->GetArray(name)) : nullptr;
            if (!array)
            {
                return;
            }
            for (vtkIdType i = 0; i < nPoints; ++i)
            {
                const label pointi = meshPointOf(i);
                const auto at = std::lower_bound(sharedPoints.begin(), sharedPoints.end(), pointi);
                if (at == sharedPoints.end() || *at != pointi)
                {
                    continue;
                }
                // A record of width sums becomes nComponents values, which replace what the array
                // held from this piece's share alone.
                volPointInterpolation::sharedPointValue
                (
                    total.nComponents,
                    total.sums.data() + (at - sharedPoints.begin())*width,
                    value.data()
                );
                for (label c = 0; c < total.nComponents; ++c)
                {
                    array->SetComponent(i, c, float(value[c]));
                }
            }
        };

        forEachSelected(selectedRegions_, selectInfoVolume_, [&](const selectedRegion& region)
        {
            // The count is the mesh's, not the grid's: points the grid has beyond it, at the
            // centres of cut cells, are left as they are.
            complete
            (
                GetDataSetFromBlock(output, selectInfoVolume_, selectedRegionDatasetIds_[region.id]),
                [](vtkIdType i) { return label(i); },
                meshPtr_->nPoints()
            );
        });
        forEachSelected(selectedRegions_, selectInfoPatches_, [&](const selectedRegion& region)
        {
            const label patchi = patches.findPatchID(region.name);
            if (patchi < 0)
            {
                return;
            }
            // Maps a patch's local point to its mesh point, the numbering that sharedPoints uses.
            const labelList& meshPoints = patches[patchi].meshPoints();
            complete
            (
                GetDataSetFromBlock(output, selectInfoPatches_, selectedRegionDatasetIds_[region.id]),
                [&](vtkIdType i) { return meshPoints[i]; },
                vtkIdType(meshPoints.size())
            );
        });
    }
}
