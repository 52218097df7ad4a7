import { importFormats } from '../formatTables';
import type { ImportErrors } from './useMapImport';

/** One banner per import row with a recorded failure, in the table's order. */
export function ImportErrorBanners({ errors }: { errors: ImportErrors }) {
  const failed = importFormats.filter((row) => errors[row.id] !== undefined);
  if (failed.length === 0) return null;
  return (
    <div className="flex flex-col gap-2">
      {failed.map((row) => (
        <div
          key={row.id}
          role="alert"
          className="rounded-lg border border-red-500/40 bg-red-500/10 px-3 py-2 text-sm text-red-400"
        >
          {`${row.errorLabel}: ${errors[row.id]}`}
        </div>
      ))}
    </div>
  );
}
