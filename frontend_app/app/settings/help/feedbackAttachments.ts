import { maxFeedbackFileBytes, maxFeedbackFiles } from '../../../accounts/entryPage/feedbackApi';

/**
 * Adds chosen files in order to those held: a file over the size limit is skipped with its name,
 * and once the limit of files is reached the rest are refused. Answers the files to hold and the
 * problems to show.
 */
export function addFeedbackFiles(held: readonly File[], chosen: readonly File[]): { files: File[]; problems: string[] } {
  const files = [...held];
  const problems: string[] = [];
  for (const file of chosen) {
    if (files.length >= maxFeedbackFiles) {
      problems.push(`You can attach up to ${maxFeedbackFiles} files.`);
      break;
    }
    if (file.size > maxFeedbackFileBytes) {
      problems.push(`"${file.name}" exceeds the 5MB limit.`);
      continue;
    }
    files.push(file);
  }
  return { files, problems };
}
