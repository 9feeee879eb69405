#include <algorithm>

#include "platform/db/db.h"

DataSetProperty& DataSetProperty::operator=(TTable* table) {
  if (table == table_) return *this;
  if (table_) table_->DetachDataSource(owner_);
  table_ = table;
  if (table_) table_->AttachDataSource(owner_);
  owner_->NotifyLinks();
  return *this;
}

TDataSource::~TDataSource() {
  if (DataSet.get()) DataSet.get()->DetachDataSource(this);
  // The links forget this source first, then hear that their data is gone.
  std::vector<TDataLink*> links;
  links.swap(links_);
  for (TDataLink* link : links) link->source_ = nullptr;
  for (TDataLink* link : links) link->DataSetChanged();
}

TDataLink::~TDataLink() {
  if (source_) source_->RemoveLink(this);
}

void TDataSource::AddLink(TDataLink* link) {
  if (!link || link->source_ == this) return;
  if (link->source_) link->source_->RemoveLink(link);
  link->source_ = this;
  links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
  if (!link || link->source_ != this) return;
  link->source_ = nullptr;
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

// By index: a link may remove itself or add another while it is told.
void TDataSource::NotifyLinks() {
  for (size_t i = 0; i < links_.size(); ++i) links_[i]->DataSetChanged();
}
