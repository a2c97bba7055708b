// The decomposed form of a case: a mesh split by the processor of each cell, with the addressing
// files that decomposition tools write, and every field, zone, set and cloud split alongside.

#include "caseWriter.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace caseWriter {

namespace {

// A face with its points in the opposite order, its first point kept.
Face reversed(const Face& f)
{
    Face r(f.size());
    r[0] = f[0];
    // With points 0 1 2 3 the result is 0 3 2 1: the same loop walked the other way, so the face
    // normal turns round.
    std::reverse_copy(f.begin() + 1, f.end(), r.begin() + 1);
    return r;
}

}  // namespace

// Splits the mesh into one self-contained mesh per processor, each with lists that lead from its
// local points, faces, cells and patches back to the whole mesh. Within a part the faces come in
// three runs: internal ones, those of the original patches, then those shared with other
// processors.
std::vector<ProcessorMesh> decompose(const Mesh& whole, const std::vector<int>& cellProcessor,
                                     int nProcessors)
{
    if (cellProcessor.size() != static_cast<std::size_t>(whole.nCells))
        throw std::invalid_argument("caseWriter: one processor per cell needed");
    // Checked before any work, because the processor numbers are used below as unchecked indices
    // into parts.
    for (int p : cellProcessor)
        if (p < 0 || p >= nProcessors) throw std::invalid_argument("caseWriter: processor out of range");

    const int nInternal = static_cast<int>(whole.neighbour.size());
    std::vector<ProcessorMesh> parts(nProcessors);
    std::vector<int> localCell(whole.nCells);
    for (int c = 0; c < whole.nCells; ++c) {
        ProcessorMesh& part = parts[cellProcessor[c]];
        // A cell's local label is the number of cells its processor already has, so local order
        // follows whole-case order. For processors 0 1 0 the three cells get the local labels 0, 0
        // and 1.
        localCell[c] = static_cast<int>(part.cellAddressing.size());
        part.cellAddressing.push_back(c);
    }

    for (int proc = 0; proc < nProcessors; ++proc) {
        ProcessorMesh& part = parts[proc];
        Mesh& m = part.mesh;
        m.nCells = static_cast<int>(part.cellAddressing.size());

        // Faces in whole-case labels first; points are renumbered at the end.
        auto addFace = [&](const Face& f, int owner, int wholeFace, bool flip) {
            // The face and its owner are appended together with the addressing entry, which keeps
            // the three lists the same length and in the same order.
            m.faces.push_back(flip ? reversed(f) : f);
            m.owner.push_back(owner);
            // The label is shifted by one so that face 0 can carry a sign too. Whole face 4 is
            // stored as 5, or as -5 where this part holds it reversed.
            part.faceAddressing.push_back(flip ? -(wholeFace + 1) : wholeFace + 1);
        };
        // The ordered map puts the processor patches in rising order of the neighbour. Both sides
        // collect their shared faces in the same rising order, so face i of one side's patch is
        // face i of the other's.
        std::map<int, std::vector<int>> interfaces;  // neighbouring processor -> whole-case faces
        for (int f = 0; f < nInternal; ++f) {
            const int own = cellProcessor[whole.owner[f]];
            const int nei = cellProcessor[whole.neighbour[f]];
            // Only faces with both cells here stay internal. They are added before any patch, so
            // that entry i of the neighbour list belongs to face i.
            if (own == proc && nei == proc) {
                addFace(whole.faces[f], localCell[whole.owner[f]], f, false);
                m.neighbour.push_back(localCell[whole.neighbour[f]]);
            } else if (own == proc) {
                interfaces[nei].push_back(f);
            } else if (nei == proc) {
                interfaces[own].push_back(f);
            }
        }
        for (std::size_t patchi = 0; patchi < whole.patches.size(); ++patchi) {
            const Patch& wp = whole.patches[patchi];
            // The patch starts at the current face count and grows as its faces are found. A patch
            // with no face on this processor is still added with size 0, so each part has the
            // original patches at the same indices as the whole mesh.
            Patch p{wp.name, wp.type, static_cast<int>(m.faces.size()), 0};
            for (int f = wp.start; f < wp.start + wp.size; ++f) {
                if (cellProcessor[whole.owner[f]] != proc) continue;
                addFace(whole.faces[f], localCell[whole.owner[f]], f, false);
                ++p.size;
            }
            m.patches.push_back(p);
            part.boundaryAddressing.push_back(static_cast<int>(patchi));
        }
        for (const auto& [neighbour, faces] : interfaces) {
            Patch p{"procBoundary" + std::to_string(proc) + "to" + std::to_string(neighbour), "processor",
                    static_cast<int>(m.faces.size()), static_cast<int>(faces.size()), proc, neighbour};
            for (int f : faces) {
                const bool owned = cellProcessor[whole.owner[f]] == proc;
                // The cell on this side becomes the owner. Where it was the neighbour in the whole
                // mesh, the face is reversed so that its normal still points out of the owner.
                addFace(whole.faces[f], localCell[owned ? whole.owner[f] : whole.neighbour[f]], f, !owned);
            }
            m.patches.push_back(p);
            // A processor patch has no counterpart in the whole mesh; writeField() recognises it
            // by this -1.
            part.boundaryAddressing.push_back(-1);
        }

        std::vector<int>& points = part.pointAddressing;
        // Every use of a point is gathered first, then sorting and removing duplicates leaves each
        // point once, in rising whole-case order.
        for (const Face& f : m.faces) points.insert(points.end(), f.begin(), f.end());
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        // A point's local label is its position in the sorted list: with points 3 7 9, whole point
        // 7 becomes 1. The search always finds its point, since the list was made from these same
        // faces.
        for (Face& f : m.faces)
            for (int& p : f) p = static_cast<int>(std::lower_bound(points.begin(), points.end(), p) - points.begin());
        for (int p : points) m.points.push_back(whole.points[p]);
    }
    return parts;
}

// The parts are made from the member cellProcessor_, since the parameter has been moved from by
// then. That member must therefore be declared before parts_, as members are initialised in order
// of declaration.
DecomposedCaseWriter::DecomposedCaseWriter(const std::string& caseDir, const Mesh& whole,
                                           std::vector<int> cellProcessor, int nProcessors, WriteOptions opt)
    : whole_(whole), cellProcessor_(std::move(cellProcessor)),
      parts_(decompose(whole, cellProcessor_, nProcessors)), cloudCells_(nProcessors)
{
    for (int proc = 0; proc < nProcessors; ++proc)
        writers_.emplace_back(caseDir + "/processor" + std::to_string(proc), opt);
}

void DecomposedCaseWriter::setRegion(const std::string& name)
{
    // Each writer is replaced by its region's writer, so later calls go to the region. The name is
    // kept as well because writeMesh() puts together the paths of the addressing files itself.
    for (CaseWriter& w : writers_) w = w.region(name);
    region_ = name;
}

// Inverts one of the addressing lists for all processors: the result, indexed by processor and
// whole-case label, is the local label, or -1 where the part lacks the item. A cell is found on
// one processor only, but a point on an interface is found on several.
std::vector<std::vector<int>> DecomposedCaseWriter::localLabels(
    const std::vector<int> ProcessorMesh::*addressing, int nWhole) const
{
    std::vector<std::vector<int>> local(parts_.size(), std::vector<int>(nWhole, -1));
    for (std::size_t proc = 0; proc < parts_.size(); ++proc) {
        const std::vector<int>& addr = parts_[proc].*addressing;
        for (std::size_t i = 0; i < addr.size(); ++i) local[proc][addr[i]] = static_cast<int>(i);
    }
    return local;
}

std::vector<std::vector<int>> DecomposedCaseWriter::localFaces() const
{
    // Encoded as the face addressing is: local face + 1, negative where reversed.
    std::vector<std::vector<int>> local(parts_.size(), std::vector<int>(whole_.faces.size(), 0));
    for (std::size_t proc = 0; proc < parts_.size(); ++proc) {
        const std::vector<int>& addr = parts_[proc].faceAddressing;
        for (std::size_t i = 0; i < addr.size(); ++i) {
            const int f = std::abs(addr[i]) - 1;
            local[proc][f] = addr[i] < 0 ? -static_cast<int>(i + 1) : static_cast<int>(i + 1);
        }
    }
    return local;
}

void DecomposedCaseWriter::writeMesh(const std::string& instance)
{
    for (std::size_t proc = 0; proc < parts_.size(); ++proc) {
        const ProcessorMesh& part = parts_[proc];
        CaseWriter& w = writers_[proc];
        w.writeMesh(part.mesh, instance);
        // The addressing files go beside the mesh they describe, so the path has the region
        // between the instance and polyMesh when one is set.
        const std::string dir = instance + (region_.empty() ? "" : "/" + region_) + "/polyMesh/";
        w.writeLabelList(dir + "pointProcAddressing", part.pointAddressing);
        w.writeLabelList(dir + "faceProcAddressing", part.faceAddressing);
        w.writeLabelList(dir + "cellProcAddressing", part.cellAddressing);
        w.writeLabelList(dir + "boundaryProcAddressing", part.boundaryAddressing);
    }
}

void DecomposedCaseWriter::writePoints(const std::vector<Point>& wholePoints, const std::string& instance)
{
    for (std::size_t proc = 0; proc < parts_.size(); ++proc) {
        std::vector<Point> pts;
        // The new points are picked through the same addressing as the original ones, so they fit
        // the faces already written. A list shorter than the mesh needs throws here.
        for (int p : parts_[proc].pointAddressing) pts.push_back(wholePoints.at(p));
        writers_[proc].writePoints(pts, instance);
    }
}

// Splits zones of one kind, with 'c', 'f' and 'p' for cells, faces and points. Each processor gets
// every zone by name, even one that has no member there, so the zone lists agree between
// processors.
void DecomposedCaseWriter::writeZones(const std::vector<CaseWriter::Zone>& zones, const std::string& instance,
                                      char kind)
{
    const auto cells = localLabels(&ProcessorMesh::cellAddressing, whole_.nCells);
    const auto points = localLabels(&ProcessorMesh::pointAddressing, static_cast<int>(whole_.points.size()));
    const auto faces = localFaces();
    for (std::size_t proc = 0; proc < parts_.size(); ++proc) {
        std::vector<CaseWriter::Zone> local;
        for (const CaseWriter::Zone& z : zones) {
            CaseWriter::Zone lz{z.name, {}, {}};
            for (std::size_t i = 0; i < z.labels.size(); ++i) {
                const int l = z.labels[i];
                if (kind == 'f') {
                    // A label beyond the whole mesh throws here rather than being dropped, while a
                    // face held by another processor gives 0 and is skipped.
                    const int f = faces[proc].at(l);
                    if (!f) continue;
                    lz.labels.push_back(std::abs(f) - 1);
                    // The flip is relative to the direction of the face, so a face stored reversed
                    // changes it: true becomes false and false becomes true. An empty flip map
                    // counts as all false, but the local zone gets an explicit entry per face.
                    lz.flipMap.push_back((!z.flipMap.empty() && z.flipMap[i]) != (f < 0));
                } else {
                    const int localLabel = (kind == 'c' ? cells : points)[proc].at(l);
                    if (localLabel >= 0) lz.labels.push_back(localLabel);
                }
            }
            local.push_back(std::move(lz));
        }
        CaseWriter& w = writers_[proc];
        if (kind == 'c') w.writeCellZones(local, instance);
        if (kind == 'f') w.writeFaceZones(local, instance);
        if (kind == 'p') w.writePointZones(local, instance);
    }
}

void DecomposedCaseWriter::writeCellZones(const std::vector<CaseWriter::Zone>& z, const std::string& instance)
{
    writeZones(z, instance, 'c');
}

void DecomposedCaseWriter::writeFaceZones(const std::vector<CaseWriter::Zone>& z, const std::string& instance)
{
    writeZones(z, instance, 'f');
}

void DecomposedCaseWriter::writePointZones(const std::vector<CaseWriter::Zone>& z, const std::string& instance)
{
    writeZones(z, instance, 'p');
}

void DecomposedCaseWriter::writeSet(const std::string& cls, const std::string& name,
                                    const std::vector<int>& labels, const std::string& instance)
{
    std::vector<std::vector<int>> local;
    if (cls == "cellSet") local = localLabels(&ProcessorMesh::cellAddressing, whole_.nCells);
    else if (cls == "pointSet")
        local = localLabels(&ProcessorMesh::pointAddressing, static_cast<int>(whole_.points.size()));
    else {
        local = localFaces();
        // Sets have no orientation, so the sign is dropped. An absent face goes from 0 to -1,
        // which matches the mark that localLabels() uses and lets one test below serve all three
        // classes.
        for (auto& faces : local)
            for (int& f : faces) f = std::abs(f) - 1;
    }
    for (std::size_t proc = 0; proc < parts_.size(); ++proc) {
        std::vector<int> members;
        // Members keep the order of the given labels. A face or point on an interface goes into
        // the set of each processor that holds it, and a processor with no member still gets an
        // empty set.
        for (int l : labels)
            if (local[proc].at(l) >= 0) members.push_back(local[proc][l]);
        writers_[proc].writeSet(cls, name, members, instance);
    }
}

void DecomposedCaseWriter::writeField(const std::string& time, const CaseWriter::Field& f)
{
    // The class name alone decides the addressing: a name starting with "point" is split by
    // points, any other by cells.
    const bool pointField = f.cls.compare(0, 5, "point") == 0;
    const int n = f.nComp;
    auto subset = [n](const std::vector<double>& values, const std::vector<int>& labels) {
        std::vector<double> out;
        out.reserve(labels.size() * n);
        // Values are stored item by item with n components each, so label 2 of a vector field
        // takes the entries 6 to 8.
        for (int l : labels) out.insert(out.end(), values.begin() + l * n, values.begin() + (l + 1) * n);
        return out;
    };

    for (std::size_t proc = 0; proc < parts_.size(); ++proc) {
        const ProcessorMesh& part = parts_[proc];
        CaseWriter::Field local = f;
        // A uniform field keeps its single value, which the copy already holds.
        if (!f.uniform) local.internal = subset(f.internal, pointField ? part.pointAddressing : part.cellAddressing);
        local.boundary.clear();
        for (std::size_t patchi = 0; patchi < part.mesh.patches.size(); ++patchi) {
            const Patch& p = part.mesh.patches[patchi];
            // The whole field has no entry for a processor patch, so one is made here. Cell fields
            // get a value per face, taken from the local cell that owns the face; point fields get
            // the type alone.
            if (part.boundaryAddressing[patchi] < 0) {
                CaseWriter::PatchValue pv{p.name, "processor", false, false, {}};
                if (!pointField) {
                    pv.hasValue = true;
                    pv.uniform = f.uniform;
                    if (f.uniform) pv.values = f.internal;
                    else
                        for (int i = 0; i < p.size; ++i)
                            pv.values.insert(pv.values.end(), local.internal.begin() + part.mesh.owner[p.start + i] * n,
                                             local.internal.begin() + (part.mesh.owner[p.start + i] + 1) * n);
                }
                local.boundary.push_back(pv);
                continue;
            }
            const Patch& wp = whole_.patches[part.boundaryAddressing[patchi]];
            for (const CaseWriter::PatchValue& wv : f.boundary) {
                if (wv.patch != wp.name) continue;
                CaseWriter::PatchValue pv = wv;
                if (wv.hasValue && !wv.uniform) {
                    // The values of a patch are selected by face below, which would pick wrong
                    // entries from a list given per point.
                    if (pointField) throw std::invalid_argument("caseWriter: point patch values are not split");
                    std::vector<int> faces;
                    // Faces of original patches are never reversed, so their addressing is
                    // positive. With a patch starting at face 12, an entry of 15 means whole face
                    // 14 and value 2 of the patch.
                    for (int i = 0; i < p.size; ++i) faces.push_back(part.faceAddressing[p.start + i] - 1 - wp.start);
                    pv.values = subset(wv.values, faces);
                }
                local.boundary.push_back(pv);
            }
        }
        // Entries naming no patch of the whole mesh (patterns, groups) are kept as they are.
        for (const CaseWriter::PatchValue& wv : f.boundary) {
            // These entries are added after the loop over the patches, since that loop matches by
            // exact name and would lose them.
            const bool isPatch = std::any_of(whole_.patches.begin(), whole_.patches.end(),
                                             [&](const Patch& p) { return p.name == wv.patch; });
            if (!isPatch) local.boundary.push_back(wv);
        }
        writers_[proc].writeField(time, local);
    }
}

void DecomposedCaseWriter::writeCloudPositions(const std::string& time, const std::string& cloud,
                                               const std::vector<Point>& pos, const std::vector<int>& cells)
{
    if (pos.size() != cells.size())
        throw std::invalid_argument("caseWriter: cloud " + cloud + ": one cell per position needed");
    const auto local = localLabels(&ProcessorMesh::cellAddressing, whole_.nCells);
    for (std::size_t proc = 0; proc < parts_.size(); ++proc) {
        // Holds the indices of this processor's particles in the whole cloud, for
        // writeCloudField() to split by. It covers just the cloud whose positions were written
        // last, so a cloud's fields must be written before the positions of the next cloud.
        cloudCells_[proc].clear();
        std::vector<Point> localPos;
        std::vector<int> localCells;
        for (std::size_t i = 0; i < pos.size(); ++i) {
            // The given cell decides the processor; the position is not looked at.
            if (cellProcessor_.at(cells[i]) != static_cast<int>(proc)) continue;
            cloudCells_[proc].push_back(static_cast<int>(i));
            localPos.push_back(pos[i]);
            localCells.push_back(local[proc][cells[i]]);
        }
        // A processor without particles gets no files for the cloud, and writeCloudField() skips
        // it likewise.
        if (!localPos.empty()) writers_[proc].writeCloudPositions(time, cloud, localPos, localCells);
    }
}

void DecomposedCaseWriter::writeCloudField(const std::string& time, const std::string& cloud,
                                           const std::string& cls, const std::string& name, int nComp,
                                           const std::vector<double>& values)
{
    for (std::size_t proc = 0; proc < parts_.size(); ++proc) {
        if (cloudCells_[proc].empty()) continue;
        std::vector<double> local;
        // Values follow the order in which the positions were written, so value k belongs to
        // particle k of the local file.
        for (int i : cloudCells_[proc])
            local.insert(local.end(), values.begin() + i * nComp, values.begin() + (i + 1) * nComp);
        writers_[proc].writeCloudField(time, cloud, cls, name, nComp, local);
    }
}

}  // namespace caseWriter
