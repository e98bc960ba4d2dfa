// The combo box item commands (ko_CB...): the shared item commands with the
// combo box messages.
#include "command_functions.h"
#include "list_item_commands.h"

// Binds each command name to the combo box family and a shared handler, so the behaviour itself is
// changed in the handler, not here. Names do not always match: CBSelItem runs SelectStringCommand,
// and CBSetItemtext, with its lower-case t, runs SetItemTextCommand.
LIST_FAMILY_COMMAND(CBGetTopIndex, kComboBoxFamily, GetTopIndexCommand)
LIST_FAMILY_COMMAND(CBSetTopIndex, kComboBoxFamily, SetTopIndexCommand)
LIST_FAMILY_COMMAND(CBGetCount, kComboBoxFamily, GetCountCommand)
LIST_FAMILY_COMMAND(CBGetItemData, kComboBoxFamily, GetItemDataCommand)
LIST_FAMILY_COMMAND(CBSetItemData, kComboBoxFamily, SetItemDataCommand)
LIST_FAMILY_COMMAND(CBGetItemText, kComboBoxFamily, GetItemTextCommand)
LIST_FAMILY_COMMAND(CBSetItemtext, kComboBoxFamily, SetItemTextCommand)
LIST_FAMILY_COMMAND(CBAddString, kComboBoxFamily, AddStringCommand)
LIST_FAMILY_COMMAND(CBInsertString, kComboBoxFamily, InsertStringCommand)
LIST_FAMILY_COMMAND(CBDeleteString, kComboBoxFamily, DeleteStringCommand)
LIST_FAMILY_COMMAND(CBClear, kComboBoxFamily, ClearCommand)
LIST_FAMILY_COMMAND(CBSelItem, kComboBoxFamily, SelectStringCommand)
