import type { LegalDocument } from './entryPage/LegalDocumentDialog';

const LINK_CLASSES = 'text-accent underline hover:text-accent-hover';

/** "<lead> <first> <middle> <second>." with the two document names opening the legal dialog. */
export function LegalLinks({
  lead,
  first,
  middle,
  second,
  onOpen,
}: {
  lead: string;
  first: LegalDocument;
  middle: string;
  second: LegalDocument;
  onOpen: (document: LegalDocument) => void;
}) {
  const name = (document: LegalDocument) => (document === 'terms' ? 'Terms of Service' : 'Privacy & GDPR Notice');
  return (
    <>
      {lead}{' '}
      <button type="button" className={LINK_CLASSES} onClick={() => onOpen(first)}>
        {name(first)}
      </button>{' '}
      {middle}{' '}
      <button type="button" className={LINK_CLASSES} onClick={() => onOpen(second)}>
        {name(second)}
      </button>
      .
    </>
  );
}
