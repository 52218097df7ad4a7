export interface MessageTopic {
  value: 'support' | 'sales' | 'feedback';
  label: string;
  hint: string;
}

export const messageTopics: readonly MessageTopic[] = [
  { value: 'support', label: 'Support', hint: 'Something is broken or you need help' },
  { value: 'sales', label: 'Sales', hint: 'Plans, pricing, invoices and licences for your team' },
  { value: 'feedback', label: 'Feedback', hint: 'Ideas and product suggestions' },
];

export const SUBJECT_MAX_LENGTH = 160;
export const BODY_MAX_LENGTH = 8000;

export const SOMETHING_WENT_WRONG = 'Something went wrong. Please try again.';
