/*
 * Declares a persistent record with one name, adding its name methods to the operations of CoItem;
 * the protected destructor leaves Delete as the way for outside code to free it.
 */
#pragma once
#include "core/model/CoItem.h"

#include <QString>

// The hospital record of the common folder.
class CoHospital : public CoItem
{
  public:
    explicit CoHospital(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);

  protected:
    ~CoHospital() override;
    void Assign(const CoHospital& source);

  private:
    QString m_name;
};
