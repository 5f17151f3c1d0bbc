// Element pools: pre-built element objects of the frequent classes, handed out during a run and
// cleared for reuse when the run's data is released. The pools live as long as the program.
#pragma once

#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "PCodElem.h"
#include "support/GDynArr.h"

namespace vordin {

// Objects of one class in blocks that never move; Items[0] to Items[Used-1] are in use. A block's
// memory is reserved when the pool grows, but each object is built when it is first taken, so a run
// touches only the memory of the objects it uses.
template <typename T>
class TElementPool {
public:
    TElementPool(int initialSize, int step) : FItems(initialSize, step) { Reserve(initialSize); }
    TElementPool(const TElementPool&) = delete;
    TElementPool& operator=(const TElementPool&) = delete;
    ~TElementPool() {
        for (int i = FBuilt - 1; i >= 0; --i) FItems[i]->~T();
    }

    int Used() const { return FUsed; }
    // Number of objects the pool holds room for.
    int Size() const { return FItems.Count; }
    // An object taken at least once, or nullptr.
    T* Item(int index) const { return index >= 0 && index < FBuilt ? FItems[index] : nullptr; }

    // The next unused object; when all are in use the pool first grows by its step.
    T* TakeNext() {
        if (FUsed == FItems.Count) {
            FItems.Grow();
            Reserve(FItems.Capacity() - FItems.Count);
        }
        if (FUsed == FBuilt) {
            ::new (static_cast<void*>(FItems[FBuilt])) T();
            ++FBuilt;
        }
        return FItems[FUsed++];
    }
    // Clears the objects in use, last to first, and makes all of them free again.
    void Reset() {
        for (int i = FUsed - 1; i >= 0; --i) FItems[i]->Clear();
        FUsed = 0;
    }

private:
    struct TFreeBlock {
        void operator()(T* p) const { ::operator delete(static_cast<void*>(p), std::align_val_t{alignof(T)}); }
    };

    void Reserve(int n) {
        if (n <= 0) return;
        T* block = static_cast<T*>(::operator new(sizeof(T) * static_cast<std::size_t>(n), std::align_val_t{alignof(T)}));
        FBlocks.emplace_back(block);
        for (int i = 0; i < n; ++i) FItems.Append(&block[i]);
    }

    TDynArray<T*> FItems;
    std::vector<std::unique_ptr<T, TFreeBlock>> FBlocks;
    int FUsed = 0;
    int FBuilt = 0;  // objects 0 to FBuilt-1 are built; FBuilt >= FUsed
};

// The 21 pools, in their fixed order.
struct TElementPools {
    TElementPool<TPascalClassField> ClassFields{2048, 64};
    TElementPool<TPascalClassFunction> ClassFunctions{2048, 64};
    TElementPool<TPascalClassProcedure> ClassProcedures{2048, 64};
    TElementPool<TPascalClassOperator> ClassOperators{64, 8};
    TElementPool<TPascalRecordOperator> RecordOperators{64, 8};
    TElementPool<TPascalRecordProcedure> RecordProcedures{64, 8};
    TElementPool<TPascalRecordFunction> RecordFunctions{64, 8};
    TElementPool<TPascalConstant> Constants{2048, 64};
    TElementPool<TPascalClassConstructor> ClassConstructors{256, 16};
    TElementPool<TPascalRecordConstructor> RecordConstructors{16, 4};
    TElementPool<TPascalRecordDestructor> RecordDestructors{16, 4};
    TElementPool<TPascalClassDestructor> ClassDestructors{256, 16};
    TElementPool<TDfmObject> FormObjects{1024, 64};
    TElementPool<TPascalFunction> Functions{2048, 64};
    TElementPool<TPascalParameter> Parameters{8192, 64};
    TElementPool<TPascalProcedure> Procedures{2048, 64};
    TElementPool<TPascalClassProperty> ClassProperties{2048, 64};
    TElementPool<TPascalRecordProperty> RecordProperties{64, 8};
    TElementPool<TPascalRecordField> RecordFields{2048, 64};
    TElementPool<TPascalType> Types{2048, 64};
    TElementPool<TPascalVariable> Variables{8192, 64};

    void Reset();
};

// The process-wide pools; built on first use.
TElementPools& ElementPools();
// Builds the pools when they do not exist yet.
void CreatePools();
// Clears every object handed out, pool by pool, and starts each pool again from its first object;
// builds no pools.
void ResetPools();

// The takers: the pool's next object with its name, location (SetLocation) and scope set.
TPascalClassField* TakeClassField(std::string_view name, const TSourceLocation& location, int scope, int visibility,
                                  bool classVariable);
TPascalClassProperty* TakeClassProperty(std::string_view name, const TSourceLocation& location, int scope,
                                        int visibility, bool classProperty);
TPascalClassFunction* TakeClassFunction(std::string_view name, const TSourceLocation& location, int scope,
                                        bool classMethod, int visibility);
TPascalClassProcedure* TakeClassProcedure(std::string_view name, const TSourceLocation& location, int scope,
                                          bool classMethod, int visibility);
TPascalRecordFunction* TakeRecordFunction(std::string_view name, const TSourceLocation& location, int scope,
                                          bool classMethod, int visibility);
TPascalRecordProcedure* TakeRecordProcedure(std::string_view name, const TSourceLocation& location, int scope,
                                            bool classMethod, int visibility);
TPascalClassConstructor* TakeClassConstructor(std::string_view name, const TSourceLocation& location, int scope,
                                              bool classMethod, int visibility);
TPascalClassDestructor* TakeClassDestructor(std::string_view name, const TSourceLocation& location, int scope,
                                            bool classMethod, int visibility);
TPascalRecordConstructor* TakeRecordConstructor(std::string_view name, const TSourceLocation& location, int scope,
                                                bool classMethod, int visibility);
TPascalRecordDestructor* TakeRecordDestructor(std::string_view name, const TSourceLocation& location, int scope,
                                              bool classMethod, int visibility);
TPascalClassOperator* TakeClassOperator(std::string_view name, const TSourceLocation& location, int scope,
                                        int visibility);
TPascalRecordOperator* TakeRecordOperator(std::string_view name, const TSourceLocation& location, int scope,
                                          int visibility);
// The pooled member of a class or record kind (ekConstructor .. ekRecordOperator) and, in slot, the
// context slot of its table; nullptr (slot 0) for a kind without a pool.
TAbsSubProg* TakeMember(int kind, std::string_view name, const TSourceLocation& location, int scope,
                        bool classMethod, int visibility, int& slot);
TPascalConstant* TakeConstant(std::string_view name, const TSourceLocation& location, int scope, int typeKind);
TPascalType* TakeType(std::string_view name, const TSourceLocation& location, int scope, int typeKind);
TPascalParameter* TakeParameter(std::string_view name, const TSourceLocation& location, int scope, int paramKind);
TPascalFunction* TakeFunction(std::string_view name, const TSourceLocation& location, int scope);
TPascalProcedure* TakeProcedure(std::string_view name, const TSourceLocation& location, int scope);
TPascalRecordField* TakeRecordField(std::string_view name, const TSourceLocation& location, int scope);
TPascalVariable* TakeVariable(std::string_view name, const TSourceLocation& location, int scope);
TDfmObject* TakeFormObject(std::string_view name, const TSourceLocation& location);

}  // namespace vordin
