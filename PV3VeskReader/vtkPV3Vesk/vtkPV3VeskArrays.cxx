#include "vtkPV3VeskArrays.h"

#include <mutex>
#include <unordered_map>

namespace
{

//- What VTK's arrays over shared values hold, by the values they are over: the same values may
//  be under several arrays.
struct heldOwners
{
    std::mutex mutex;
    std::unordered_multimap<const void*, std::shared_ptr<const void>> owners;
};

heldOwners& held()
{
    // Never destroyed: VTK may let go of arrays after every static object is gone.
    static heldOwners* const h = new heldOwners;
    return *h;
}

} // namespace


void Vesk::holdFor(void* data, std::shared_ptr<const void> owner)
{
    heldOwners& h = held();
    const std::lock_guard<std::mutex> lock(h.mutex);
    h.owners.emplace(data, std::move(owner));
}


void Vesk::letGo(void* data)
{
    std::shared_ptr<const void> owner;
    heldOwners& h = held();
    {
        const std::lock_guard<std::mutex> lock(h.mutex);
        const auto entry = h.owners.find(data);
        if (entry == h.owners.end()) return;
        owner = std::move(entry->second);
        h.owners.erase(entry);
    }
    // The owner goes here, outside the lock: what it holds may take a while to free.
}
