import { useState } from 'react';

/** Which of the phone layout's sheets are open, and the armed delete. */
export function useMobileSheets() {
  const [propsOpen, setPropsOpen] = useState(false);
  const [uploadOpen, setUploadOpen] = useState(false);
  const [confirmingDelete, setConfirmingDelete] = useState(false);
  return { propsOpen, setPropsOpen, uploadOpen, setUploadOpen, confirmingDelete, setConfirmingDelete };
}

export type MobileSheets = ReturnType<typeof useMobileSheets>;
