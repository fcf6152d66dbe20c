#pragma once
#include "core/model/CoTypes.h"

#include <cstdint>
#include <memory>

class CoArchive;
class CoCollection;
class CoScheduleInterface;

// Type ids of the data objects; also the DataID of an object's element in an archive.
enum : int {
    COT_ITEMLIST = 0,
    COT_HOSPITAL = 1,
    COT_SECTION = 2,
    COT_STAFF = 3,
    COT_STAFFHISTORY = 4,
    COT_HOLIDAY = 5,
    COT_GROUPITEM = 6,
    COT_GROUPSET = 7,
    COT_DUTY = 8,
    COT_ROSTER = 13,
    COT_DATEINFO = 14,
    COT_STAFFORDER = 15,
    COT_GROUPHISTORY = 16,
    COT_CONDITIONITEM = 17,
    COT_CONDITIONSET = 18,
    COT_PAPER = 20,
    COT_STAFFGROUP = 21,
    COT_MODULEINFO = 22,
    COT_CONDITIONMODULE = 23,
    COT_MODULEMANAGER = 24,
    COT_TOOL = 25,
    COT_ENGINE = 26,
    COT_WARNINGPOS = 27,
    COT_WARNING = 28,
    COT_WARNINGITEM = 29,
    COT_WARNINGSET = 30,
    COT_CALCPROGRESS = 31,
    COT_SECTIONS = 51,
    COT_DUTIES = 52,
    COT_HOLIDAYS = 53,
    COT_STAFFS = 54,
    COT_GROUPSETS = 58,
    COT_DATEINFOS = 59,
    COT_STAFFORDERS = 60,
    COT_STAFFGROUPS = 61,
    COT_CONDITIONSETS = 62,
    COT_PAPERS = 63,
    COT_TOOLS = 64,
    COT_ENGINES = 65,
    COT_WARNINGSETS = 66,
};

// Bit 31 of an ID marks a deleted object.
constexpr std::uint32_t COITEM_DELETED = 0x80000000u;

// The interface and base of every persistent object. Objects cross module boundaries, so the
// virtual operations keep a fixed order (derived classes append theirs after the last one),
// a caller learns the class from GetType alone, and an object is freed only by its own Delete.
class CoItem
{
  public:
    CoItem(const CoItem&) = delete;
    CoItem& operator=(const CoItem&) = delete;

    virtual int GetType() const = 0;
    virtual int GetID() const;
    virtual BOOL SetID(int id);
    virtual CoCollection* GetParent() const;
    virtual BOOL SetParent(CoCollection* parent);
    virtual BOOL Serialize(CoArchive* archive) = 0;
    // A new object of the same class, owned by the caller and freed with its Delete.
    virtual BOOL Clone(CoItem** out) const = 0;
    // Assigns an object of the same class; 0 for another class.
    virtual BOOL CopyFrom(const CoItem* source) = 0;
    // 0 when the object is a fixed member of its collection and stays alive.
    virtual BOOL Delete();
    virtual int GetOrder() const;
    virtual BOOL SetOrder(int order);
    virtual BOOL IsLoaded() const;
    virtual BOOL IsBuiltIn() const;
    virtual BOOL Reserved1(std::intptr_t);
    virtual BOOL Reserved2(std::intptr_t, std::intptr_t);
    virtual BOOL Reserved3(std::intptr_t);
    virtual BOOL Reserved4(std::intptr_t, std::intptr_t);
    virtual BOOL IsModified() const;
    virtual BOOL SetModified(BOOL modified);
    virtual BOOL IsDeleted() const;
    virtual BOOL SetDeleted(BOOL deleted);
    virtual BOOL IsNew() const;
    virtual BOOL SetNew(BOOL isNew);
    virtual BOOL GetIsUse() const;
    virtual BOOL SetIsUse(BOOL isUse);
    virtual BOOL MarkModified();
    virtual CoScheduleInterface* GetOwner() const;
    virtual BOOL SetOwner(CoScheduleInterface* owner);
    virtual BOOL Reserved5();
    virtual BOOL Reserved6(std::intptr_t, std::intptr_t, std::intptr_t);

    // Whoever stored the object calls this once the archive has been closed, with the close
    // result. A store clears flags and drops removed children before anyone knows whether the
    // file was written; a failed one gives all of that back so that the next save writes it
    // again, and only a written one makes the removals final. A class that stores objects of
    // its own outside a collection passes the call on to them.
    virtual BOOL EndStore(BOOL written);

  protected:
    CoItem();
    // Members to their defaults.
    void Init();
    // The base fields of an object of the same class; parent and owner only when this has none.
    void CopyFields(const CoItem& source);
    virtual ~CoItem();

    // The last step of every Serialize: clears modified, sets loaded, and remembers for
    // EndStore what a store cleared.
    BOOL FinishSerialize(CoArchive* archive);

    BOOL m_modified = 0;
    BOOL m_loaded = 0;
    BOOL m_isUse = 1;
    int m_order = 0;
    int m_id = 0;
    BOOL m_new = 1;
    CoCollection* m_parent = nullptr;
    CoScheduleInterface* m_owner = nullptr;
    BOOL m_embedded = 0;

  private:
    friend class CoCollection;

    // Before the first store the Order in the file is unknown.
    static constexpr int kNoFileOrder = INT32_MIN;

    // What a store in progress changed, until EndStore says whether it reached the file.
    struct StoreState
    {
        bool pending = false;
        bool wasModified = false;
        bool wasLoaded = false;
        bool orderWritten = false;
        int writtenOrder = 0;
        // The store gave the object its ID; only a store that reached the file makes it final.
        bool idGiven = false;
    };
    void beginStore();

    // The Order as the file holds it, so that a store can rewrite every child whose place
    // moved without an edit.
    int m_fileOrder = kNoFileOrder;
    StoreState m_store;
};

// Frees an object through its own Delete, for holding one in a std::unique_ptr.
struct CoItemDeleter
{
    void operator()(CoItem* item) const
    {
        if (item)
            item->Delete();
    }
};
template <class T> using CoItemPtr = std::unique_ptr<T, CoItemDeleter>;
